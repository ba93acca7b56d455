#pragma once
#include "text/text_buffer.h"

// The current directory at start-up and the launcher's folder, each ending in "\".
extern TextBuffer startFolder;
extern TextBuffer appFolder;

// The running executable's full path, as the system reports it; empty when it
// does not fit 260 characters.
TextBuffer readModulePath();
// The current directory, by the same rules.
TextBuffer readCurrentDirectory();
// Fills startFolder, then modulePath, then appFolder.
void establishAppPaths(TextBuffer& modulePath);

// Appends "\" unless the folder text already ends in "\" or "/".
void endWithSeparator(TextBuffer& folder);

// True when a find-first search for exactly `name` matches a file or folder.
bool fileExists(const char* name);
// Rooted and drive paths unchanged; else under appFolder, then startFolder, else appFolder.
TextBuffer resolveAppPath(const TextBuffer& path);
