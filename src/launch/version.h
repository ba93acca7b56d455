#pragma once

struct JavaVersion {
    int major = 0;
    int minor = 0;
};

// Reads "major.minor" from the start of `text` like "%d.%d", a missing minor
// as 0. False when the text does not start with a number.
bool readVersion(const char* text, JavaVersion& version);
// True when `running` is below `required`; equal versions pass.
bool isTooLow(const JavaVersion& running, const JavaVersion& required);
