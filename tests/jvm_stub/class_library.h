#pragma once
#include "objects.h"
#include "scenario.h"

#include <string>

// The classes the VM knows: the part of java.lang the launcher meets, and the scenario's own.
void defineClassLibrary(Heap& heap, const Scenario& scenario);
// What a VM's class loader does with the class file it found: false, with the
// exception pending and a log line, when the scenario makes it fail.
bool defineLoadedClass(Thread& thread, const Class& type);
// Runs the static initialiser once; false, with the exception pending, when it failed.
bool initializeClass(Thread& thread, Class& type);
// A class as the system class loader finds it: an application class only through the class
// path when there is one (`supplier` becomes the entry that held it). Null when not found.
Class* loadClass(const std::string& internalName, std::string& supplier);
// System.load: false, with UnsatisfiedLinkError pending, when the library does not load.
bool loadLibrary(Thread& thread, const std::string& path);
