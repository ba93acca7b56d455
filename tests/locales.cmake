# Tests that read the launcher's string table expect the language named by
# NUV_EXPECT_LANG; LC_ALL makes Wine pick that UI language and its ANSI code page.
set(language_tests resources_test error_report_test)
set_tests_properties(${language_tests} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;NUV_EXPECT_LANG=1033")

foreach(locale zh_CN:2052 zh_TW:1028)
  string(REPLACE ":" ";" parts ${locale})
  list(GET parts 0 name)
  list(GET parts 1 language)
  add_test(NAME resources_test_${name}
           COMMAND resources_test --gtest_filter=LoadResourceString.ReadsTheLauncherTableInThePlatformLanguage)
  add_test(NAME error_report_test_${name} COMMAND error_report_test --gtest_filter=InLanguage.*)
  add_test(NAME installed_runtime_test_${name} COMMAND installed_runtime_test --gtest_filter=*InLanguage*)
  set_tests_properties(resources_test_${name} error_report_test_${name} installed_runtime_test_${name}
                       PROPERTIES ENVIRONMENT "LC_ALL=${name}.UTF-8;NUV_EXPECT_LANG=${language}")
endforeach()

# Paths in the code page each locale gives the process: 1252, 936 and 950.
set_tests_properties(code_page_paths_test PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;NUV_EXPECT_CODE_PAGE=1252")
foreach(locale zh_CN:936 zh_TW:950)
  string(REPLACE ":" ";" parts ${locale})
  list(GET parts 0 name)
  list(GET parts 1 code_page)
  foreach(program code_page_paths_test code_page_paths_realvm_test)
    add_test(NAME ${program}_${name} COMMAND ${program})
    set_tests_properties(${program}_${name}
                         PROPERTIES ENVIRONMENT "LC_ALL=${name}.UTF-8;NUV_EXPECT_CODE_PAGE=${code_page}")
  endforeach()
  set_tests_properties(code_page_paths_realvm_test_${name}
                       PROPERTIES LABELS realvm SKIP_REGULAR_EXPRESSION "real VM absent:")
endforeach()
