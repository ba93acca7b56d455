# Java programs for the tests, compiled for Java 8 (what every supported VM runs):
#   nuv_java_test_app(NAME [WITH_SUPPORT | USES_SUPPORT] [SOURCES file...] [LEAVE_OUT class...])
# builds java-apps/NAME/ (class files) and java-apps/NAME.jar in the build tree from
# tests/java/NAME/ (or the given sources); WITH_SUPPORT compiles against the com.kestovan.nuv
# classes and puts them into the JAR too, as an application ships them; USES_SUPPORT only
# compiles against them, as for an application that nuvpack completes. LEAVE_OUT names class
# files (pkg/Name.class) removed before the JAR is made, for an application that misses them.
find_package(Java 9 REQUIRED COMPONENTS Development)
add_custom_target(java_test_apps ALL)

function(nuv_java_test_app name)
  cmake_parse_arguments(arg "WITH_SUPPORT;USES_SUPPORT" "" "SOURCES;LEAVE_OUT" ${ARGN})
  set(sources ${arg_SOURCES})
  if(NOT sources)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/${name}/*.java)
  endif()
  set(classes ${CMAKE_BINARY_DIR}/java-apps/${name})
  set(jar ${CMAKE_BINARY_DIR}/java-apps/${name}.jar)
  set(class_path "")
  set(jar_inputs -C ${classes} .)
  set(support_dependency "")
  if(arg_WITH_SUPPORT OR arg_USES_SUPPORT)
    set(support ${CMAKE_BINARY_DIR}/java/support)
    set(class_path -cp ${support})
    set(support_dependency nuv_java_support)
  endif()
  if(arg_WITH_SUPPORT)
    list(APPEND jar_inputs -C ${support} .)
  endif()
  set(left_out "")
  foreach(class_file ${arg_LEAVE_OUT})
    list(APPEND left_out COMMAND ${CMAKE_COMMAND} -E rm -f ${classes}/${class_file})
  endforeach()
  add_custom_command(OUTPUT ${jar}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 8 -nowarn ${class_path} -d ${classes} ${sources}
    ${left_out}
    COMMAND ${Java_JAR_EXECUTABLE} --create --file ${jar} ${jar_inputs}
    DEPENDS ${sources} ${support_dependency}
    COMMENT "Java test application ${name}" VERBATIM)
  add_custom_target(java_app_${name} DEPENDS ${jar})
  if(support_dependency)
    add_dependencies(java_app_${name} nuv_java_support)
  endif()
  add_dependencies(java_test_apps java_app_${name})
endfunction()

nuv_java_test_app(probe)
nuv_java_test_app(paths WITH_SUPPORT)
nuv_java_test_app(library)
nuv_java_test_app(folder)
nuv_java_test_app(demo USES_SUPPORT SOURCES ${CMAKE_SOURCE_DIR}/tools/demo/Hello.java)
nuv_java_test_app(splash WITH_SUPPORT)
nuv_java_test_app(trayapp WITH_SUPPORT)
nuv_java_test_app(packedsupport)
nuv_java_test_app(unloadable LEAVE_OUT unloadable/Base.class)
nuv_java_test_app(cli)
