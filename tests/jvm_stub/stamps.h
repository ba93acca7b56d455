#pragma once

// Moments for the benchmarks, kept in memory and written once main has returned, so that
// writing them costs the measured span nothing. Nothing is kept without STUBJVM_STAMPS.
void stampMoment(const char* name);
// Stamps "main-end", adds the peak working set and writes the file.
void stampMainEnd();
