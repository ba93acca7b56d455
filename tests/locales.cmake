# Tests that read the launcher's string table expect the language named by
# NUV_EXPECT_LANG; LC_ALL makes Wine pick that UI language and its ANSI code page.
set(s ${NUV_TEST_SUFFIX})
set_tests_properties(resources_test${s} error_report_test${s}
                     PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;NUV_EXPECT_LANG=1033")

foreach(locale zh_CN:2052 zh_TW:1028)
  string(REPLACE ":" ";" parts ${locale})
  list(GET parts 0 name)
  list(GET parts 1 language)
  add_test(NAME resources_test_${name}${s}
           COMMAND resources_test --gtest_filter=LoadResourceString.ReadsTheLauncherTableInThePlatformLanguage)
  add_test(NAME error_report_test_${name}${s} COMMAND error_report_test --gtest_filter=InLanguage.*)
  add_test(NAME installed_runtime_test_${name}${s} COMMAND installed_runtime_test --gtest_filter=*InLanguage*)
  set_tests_properties(resources_test_${name}${s} error_report_test_${name}${s} installed_runtime_test_${name}${s}
                       PROPERTIES ENVIRONMENT "LC_ALL=${name}.UTF-8;NUV_EXPECT_LANG=${language}")
endforeach()

# Paths in the code page each locale gives the process: 1252, 936 and 950.
set_tests_properties(code_page_paths_test${s} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;NUV_EXPECT_CODE_PAGE=1252")
foreach(locale zh_CN:936 zh_TW:950)
  string(REPLACE ":" ";" parts ${locale})
  list(GET parts 0 name)
  list(GET parts 1 code_page)
  foreach(program code_page_paths_test code_page_paths_realvm_test)
    add_test(NAME ${program}_${name}${s} COMMAND ${program})
    set_tests_properties(${program}_${name}${s}
                         PROPERTIES ENVIRONMENT "LC_ALL=${name}.UTF-8;NUV_EXPECT_CODE_PAGE=${code_page}")
  endforeach()
  set_tests_properties(code_page_paths_realvm_test_${name}${s}
                       PROPERTIES LABELS realvm SKIP_REGULAR_EXPRESSION "real VM absent:")
endforeach()
