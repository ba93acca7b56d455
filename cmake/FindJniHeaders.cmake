# Locates the JDK's jni.h; the machine-dependent part comes from cmake/include.
file(GLOB jdk_include_dirs /usr/lib/jvm/*/include)
find_path(JNI_HEADER_DIR jni.h
  PATHS $ENV{JAVA_HOME}/include /usr/lib/jvm/default-java/include ${jdk_include_dirs}
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT JNI_HEADER_DIR)
  message(FATAL_ERROR "jni.h not found: install a JDK (default-jdk-headless)")
endif()
add_library(jni_headers INTERFACE)
# The JDK's own platform folder (Linux) stays off the path so our jni_md.h is used.
target_include_directories(jni_headers SYSTEM INTERFACE
  ${CMAKE_CURRENT_LIST_DIR}/include ${JNI_HEADER_DIR})
