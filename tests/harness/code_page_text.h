#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Text between a code page (the process's ANSI one unless named) and UTF-16.
std::wstring widen(const std::string& text, UINT codePage = CP_ACP);
std::string narrow(const std::wstring& text, UINT codePage = CP_ACP);

// Characters of the ANSI code page whose second byte is 0x5C, the byte of "\";
// none in a single-byte code page.
std::vector<std::string> trailBackslashCharacters();

// The short or the long form of an existing path; empty when there is none.
std::wstring shortPath(const std::wstring& path);
std::wstring longPath(const std::wstring& path);
