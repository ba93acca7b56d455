#pragma once
#include "objects.h"

// The classes of com.kestovan.nuv as the stand-in knows them. Declared in the scenario like
// any application class (and found through the class path like one), they get the package's
// constructors and native methods, and the static initialiser that System.loads the path in
// "nuv.app.path" when it is set. Their plain Java methods only call the natives, so scripts
// call the natives directly. Does nothing for other classes.
void defineSupportMembers(Heap& heap, Class& type);
