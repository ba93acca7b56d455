#pragma once
#include <string>
#include <vector>

// Java strings are UTF-16; the stand-in's own texts (names, log lines) are UTF-8.

// JNI's modified UTF-8 as C string; false when the bytes are malformed (decoded leniently anyway).
bool decodeModifiedUtf8(const char* bytes, std::u16string& out);
std::string toUtf8(const std::u16string& text);
std::u16string fromUtf8(const std::string& text);
// The process's ANSI code page, as the VM reads option strings.
std::u16string fromAnsi(const char* text);
// UTF-8 for the log, with control characters and lone surrogates as \uXXXX.
std::string logText(const std::u16string& text);
// "java/lang/String" -> "java.lang.String"
std::string dottedName(const std::string& internalName);
std::string internalName(const std::string& dottedOrInternal);
// The parts between separators; empty parts are dropped.
std::vector<std::string> splitNonEmpty(const std::string& text, char separator);
