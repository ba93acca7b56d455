/*
 * Implements ProcessLock on a critical section, which the holding thread may enter again.
 */
#include "win32/handles.h"

ProcessLock::ProcessLock() { InitializeCriticalSection(&section_); }

ProcessLock::Held::Held(ProcessLock& lock) : lock_(lock) { EnterCriticalSection(&lock_.section_); }

ProcessLock::Held::~Held() { LeaveCriticalSection(&lock_.section_); }
