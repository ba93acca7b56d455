# nuvpack.jar: the packaging tool, self-contained: it carries the built launcher and the
# support classes that travel inside every application.
find_package(Java 1.8 REQUIRED COMPONENTS Runtime Development)

set(nuvpack_jar ${CMAKE_BINARY_DIR}/nuvpack.jar)
# NUV64_LAUNCHER, NUV64_CONSOLE_LAUNCHER: nuv64.exe and nuvc64.exe, the launchers for 64-bit Java
# runtimes, from the x86-64 tree (target nuv64_launcher).
if(NOT NUV64_LAUNCHER OR NOT NUV64_CONSOLE_LAUNCHER)
  message(FATAL_ERROR "NUV64_LAUNCHER or NUV64_CONSOLE_LAUNCHER is not set: nuvpack.jar carries the x64 launchers")
endif()
# Always run: the support classes come from another target whose files are not known here;
# the script itself skips what is up to date.
add_custom_target(nuvpack ALL
  COMMAND ${CMAKE_COMMAND}
    -DJAVAC=${Java_JAVAC_EXECUTABLE} -DJAR=${Java_JAR_EXECUTABLE}
    -DSOURCES=${CMAKE_SOURCE_DIR}/java/com/kestovan/nuv/pack
    -DLAUNCHER=$<TARGET_FILE:nuv>
    -DCONSOLE_LAUNCHER=$<TARGET_FILE:nuvc>
    -DLAUNCHER64=${NUV64_LAUNCHER}
    -DCONSOLE_LAUNCHER64=${NUV64_CONSOLE_LAUNCHER}
    -DSUPPORT=${CMAKE_BINARY_DIR}/java/support
    -DWORK=${CMAKE_BINARY_DIR}/java/nuvpack
    -DOUTPUT=${nuvpack_jar}
    -P ${CMAKE_SOURCE_DIR}/java/assemble-nuvpack.cmake
  BYPRODUCTS ${nuvpack_jar} ${CMAKE_BINARY_DIR}/java/nuvpack/classes.stamp
  VERBATIM)
add_dependencies(nuvpack nuv nuvc)
if(TARGET nuv64_launcher)
  add_dependencies(nuvpack nuv64_launcher)
endif()
if(TARGET nuv_java_support)
  add_dependencies(nuvpack nuv_java_support)
endif()

if(NUV_BUILD_TESTS)
  include(${CMAKE_SOURCE_DIR}/java/test/pack-tests.cmake)
endif()
