#pragma once
#include "objects.h"
#include "scenario.h"

// The classes the VM knows: the part of java.lang the launcher meets, and the scenario's own.
void defineClassLibrary(Heap& heap, const Scenario& scenario);
// Runs the static initialiser once; false, with the exception pending, when it failed.
bool initializeClass(Thread& thread, Class& type);
