/*
 * Parses a version pair from text and compares two such pairs. readVersion takes both numbers
 * through readNumber, which moves the caller's pointer past what it consumed, so the second read
 * starts where the first stopped.
 */
#include "launch/version.h"

#include "text/ascii.h"

#include <climits>

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal number with an optional sign, saturating instead of overflowing.
bool readNumber(const char*& text, int& number)
{
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!isAsciiDigit(*p)) return false;
    long long value = 0;
    // Growth stops once value exceeds INT_MAX, far below the long long limit, but the remaining
    // digits are still consumed.
    for (; isAsciiDigit(*p); ++p)
        if (value <= INT_MAX) value = value * 10 + (*p - '0');
    if (value > INT_MAX) value = INT_MAX;
    number = static_cast<int>(negative ? -value : value);
    text = p;
    return true;
}

}  // namespace

bool readVersion(const char* text, JavaVersion& version)
{
    version = JavaVersion();
    if (!text) return false;
    while (isSpace(*text)) ++text;
    if (!readNumber(text, version.major)) return false;
    if (*text == '.') {
        ++text;
        while (isSpace(*text)) ++text;
        // Result ignored: a failed read leaves minor at 0, so "17.x" gives 17.0.
        readNumber(text, version.minor);
    }
    return true;
}

bool isTooLow(const JavaVersion& running, const JavaVersion& required)
{
    return running.major < required.major ||
           (running.major == required.major && running.minor < required.minor);
}
