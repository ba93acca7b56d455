#pragma once
#include <gtest/gtest.h>

#include <string>

// A real Java VM for the tests, named by the environment variable NUV_REAL_JVM (32-bit) or, for
// the x86-64 tests, NUV_REAL_JVM64 (a Unix or Windows path to its jvm.dll; tools/run-tests builds
// both when it can).

// The VM's jvm.dll as a Windows path, or empty when there is none.
std::string realJvmPath();
// Why there is none; the text CTest looks for to report the test as skipped.
std::string realVmAbsentReason();

// Skips the current test, with the reason, when no real VM is present.
#define NUV_REQUIRE_REAL_VM() \
    do { \
        if (realJvmPath().empty()) GTEST_SKIP() << realVmAbsentReason(); \
    } while (0)

// A Java program built for the tests (tests/java/NAME, compiled for Java 8): its JAR, and the
// folder of its class files. Windows paths.
std::string javaTestApp(const std::string& name);
std::string javaTestClasses(const std::string& name);
