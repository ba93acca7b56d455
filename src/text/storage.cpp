/*
 * Passes growth to realloc, where a null block means fresh allocation.
 */
#include "text/storage.h"

#include <cstdlib>

void* reallocateStorage(void* block, size_t bytes) { return std::realloc(block, bytes); }
