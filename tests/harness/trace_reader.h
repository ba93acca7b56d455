#pragma once
#include <string>
#include <vector>

// A launch trace (NUV_TRACE) as a test reads it back.
struct TraceLine {
    double milliseconds;
    std::string thread;
    std::string fact;
};

// Every line must read "MS.MMM THREAD FACT" and end in CR LF; a line that does not fails the test.
std::vector<TraceLine> readTrace(const std::string& path);
// Within each thread the times never go back.
void expectRisingTimes(const std::vector<TraceLine>& lines);
// The facts alone, in file order.
std::vector<std::string> facts(const std::vector<TraceLine>& lines);
// Each of `expected` is part of a fact of `trace`, later than the one before it; else the test
// fails naming `what` and showing the trace.
void expectInOrder(const std::vector<std::string>& trace, const std::vector<std::string>& expected,
                   const std::string& what);
