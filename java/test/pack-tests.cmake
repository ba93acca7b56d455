# Tests of nuvpack: JUnit on the host JDK, one CTest test per test class. Those that start a
# packed program do so with Wine in the session CTest runs in.
set(junit_jar /usr/share/java/junit-platform-console-standalone.jar)
if(NOT EXISTS ${junit_jar})
  message(FATAL_ERROR "JUnit 5 is missing: tools/install-deps installs junit5")
endif()

# The launcher linked without -s, as a Debug build leaves it: a symbol table, debugging sections
# and long section names that refer to the table's strings.
add_executable(nuv_unstripped WIN32 ${CMAKE_SOURCE_DIR}/src/launch/main.cpp ${CMAKE_SOURCE_DIR}/res/nuv.rc
               ${CMAKE_SOURCE_DIR}/src/launch/nuv.def)
target_link_libraries(nuv_unstripped PRIVATE nuvcore ${nuv_window_libraries})
target_link_options(nuv_unstripped PRIVATE -Wl,--no-insert-timestamp)
set_target_properties(nuv_unstripped PROPERTIES ENABLE_EXPORTS ON)

# A PE32+ image linked the same way, for the x64 side of the same tests: the x64 launcher comes
# from a build of its own, linked with -s.
find_program(NUV_X64_CC x86_64-w64-mingw32-gcc-posix REQUIRED)
find_program(NUV_X64_WINDRES x86_64-w64-mingw32-windres REQUIRED)
set(image64 ${CMAKE_BINARY_DIR}/bin/nuv64_unstripped.exe)
add_custom_command(OUTPUT ${image64}
  COMMAND ${NUV_X64_WINDRES} -I ${CMAKE_SOURCE_DIR}/res ${CMAKE_SOURCE_DIR}/res/nuv.rc -O coff
          -o ${CMAKE_BINARY_DIR}/java/image64_res.o
  COMMAND ${NUV_X64_CC} -g -O1 -mwindows -static -Wl,--no-insert-timestamp
          ${CMAKE_SOURCE_DIR}/java/test/image64.c ${CMAKE_BINARY_DIR}/java/image64_res.o -o ${image64}
  DEPENDS ${CMAKE_SOURCE_DIR}/java/test/image64.c ${CMAKE_SOURCE_DIR}/res/nuv.rc ${CMAKE_SOURCE_DIR}/res/nuv.ico
          ${CMAKE_SOURCE_DIR}/res/nuv.manifest
  VERBATIM)
add_custom_target(nuv64_unstripped DEPENDS ${image64})

# Reports what Windows' resource functions find in a packed program.
add_executable(pack_resource_probe ${CMAKE_SOURCE_DIR}/java/test/resource_probe.cpp)
target_link_libraries(pack_resource_probe PRIVATE version gdi32 user32)

file(GLOB nuvpack_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/test/com/kestovan/nuv/pack/*.java)
set(nuvpack_test_classes ${CMAKE_BINARY_DIR}/java/nuvpack-tests)
add_custom_command(OUTPUT ${nuvpack_test_classes}.stamp
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${nuvpack_test_classes}
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -d ${nuvpack_test_classes}
          -cp ${junit_jar}:${CMAKE_BINARY_DIR}/java/nuvpack/classes ${nuvpack_tests}
  COMMAND ${CMAKE_COMMAND} -E touch ${nuvpack_test_classes}.stamp
  DEPENDS ${nuvpack_tests} ${CMAKE_BINARY_DIR}/java/nuvpack/classes.stamp
  VERBATIM)
add_custom_target(nuvpack_tests ALL DEPENDS ${nuvpack_test_classes}.stamp)
add_dependencies(nuvpack_tests nuvpack nuv_unstripped nuv64_unstripped pack_resource_probe jvm_stub java_test_apps)

foreach(test_file ${nuvpack_tests})
  get_filename_component(test_class ${test_file} NAME_WE)
  if(NOT test_class MATCHES "Test$")
    continue()
  endif()
  add_test(NAME nuvpack_${test_class}
    COMMAND ${Java_JAVA_EXECUTABLE}
      -Dnuvpack.jar=${nuvpack_jar}
      -Dnuv.bin=${CMAKE_BINARY_DIR}/bin
      -Dnuv64.launcher=${NUV64_LAUNCHER}
      -Dnuvpack.probe=$<TARGET_FILE:pack_resource_probe>
      -Dnuvpack.pecheck=${CMAKE_SOURCE_DIR}/java/test/pe_check.py
      -jar ${junit_jar} --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests
      --class-path ${nuvpack_test_classes}:${nuvpack_jar}
      --select-class com.kestovan.nuv.pack.${test_class})
  # Arguments reach child processes in the locale's charset: one that writes every character.
  set_tests_properties(nuvpack_${test_class} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
endforeach()

# A program packed by nuvpack as part of the build, as an application's build would pack it;
# tests/tray_packed_test.cpp starts it.
set(packed_tray ${CMAKE_BINARY_DIR}/bin/packed/tray.exe)
add_custom_command(OUTPUT ${packed_tray}
  COMMAND ${Java_JAVA_EXECUTABLE} -jar ${nuvpack_jar} build
          --jar ${CMAKE_BINARY_DIR}/java-apps/demo.jar --main-class demo.Hello
          --jvmdll runtime\\bin\\client\\jvm.dll --tray-icon 7=${CMAKE_SOURCE_DIR}/res/nuv.ico -o ${packed_tray}
  DEPENDS ${nuvpack_jar} ${CMAKE_BINARY_DIR}/java-apps/demo.jar ${CMAKE_SOURCE_DIR}/res/nuv.ico
  VERBATIM)
add_custom_target(packed_programs DEPENDS ${packed_tray})
add_dependencies(packed_programs nuvpack java_test_apps)
add_dependencies(tray_packed_test packed_programs)
# It reads the splash off the screen, where the splash tests put theirs (tests/CMakeLists.txt).
set_tests_properties(nuvpack_PackedProgramTest PROPERTIES RESOURCE_LOCK screen)
