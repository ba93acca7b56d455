#pragma once
#include <string>

// One lock for the whole stand-in: JNI calls arrive from several threads. Recursive.
class StubLock {
public:
    StubLock();
    ~StubLock();
    StubLock(const StubLock&) = delete;
    StubLock& operator=(const StubLock&) = delete;
};

// Lines go nowhere until the scenario names a log file.
void setLogPath(const std::wstring& path);
void logLine(const std::string& line);
// Logs the line and writes it to stderr too.
void reportLine(const std::string& line);
void reportViolation(const std::string& description);
int violationCount();
