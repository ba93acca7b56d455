#include "trace_reader.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

std::vector<TraceLine> readTrace(const std::string& path)
{
    std::string text = readFile(path);
    std::vector<TraceLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without its line end: " << text.substr(start, 200);
            break;
        }
        std::string line = text.substr(start, end - start);
        start = end + 2;
        size_t point = line.find('.');
        size_t space = line.find(' ');
        size_t threadEnd = space == std::string::npos ? space : line.find(' ', space + 1);
        size_t fact = threadEnd == std::string::npos ? threadEnd : line.find_first_not_of(' ', threadEnd);
        bool digits = point != std::string::npos && point > 0 && space == point + 4 &&
                      line.find_first_not_of("0123456789.") == space;
        if (!digits || fact == std::string::npos || line.find('\n') != std::string::npos ||
            line.find('\r') != std::string::npos) {
            ADD_FAILURE() << "not a trace line: " << line.substr(0, 200);
            continue;
        }
        lines.push_back({std::strtod(line.c_str(), nullptr), line.substr(space + 1, threadEnd - space - 1),
                         line.substr(fact)});
    }
    return lines;
}

void expectRisingTimes(const std::vector<TraceLine>& lines)
{
    std::map<std::string, double> last;
    for (const TraceLine& line : lines) {
        auto seen = last.find(line.thread);
        if (seen != last.end()) {
            EXPECT_GE(line.milliseconds, seen->second) << line.thread << ": " << line.fact.substr(0, 200);
        }
        last[line.thread] = line.milliseconds;
    }
}

std::vector<std::string> facts(const std::vector<TraceLine>& lines)
{
    std::vector<std::string> texts;
    for (const TraceLine& line : lines) texts.push_back(line.fact);
    return texts;
}

void expectInOrder(const std::vector<std::string>& trace, const std::vector<std::string>& expected,
                   const std::string& what)
{
    size_t position = 0;
    for (const std::string& part : expected) {
        size_t at = position;
        while (at < trace.size() && trace[at].find(part) == std::string::npos) ++at;
        if (at == trace.size()) {
            std::string shown;
            for (const std::string& fact : trace) shown += "  " + fact.substr(0, 300) + "\n";
            ADD_FAILURE() << what << ": no line with \"" << part.substr(0, 300) << "\" after line " << position
                          << " of the trace:\n" << shown;
            return;
        }
        position = at + 1;
    }
}

