#pragma once
#include "scenario.h"

#include <string>
#include <vector>

struct Thread;

// STUBJVM_SCRIPT: steps separated by ";", each a name and its words separated by spaces. An
// unknown step or a wrong number of words is a violation; the step is left out.
std::vector<ScriptStep> readScript(const std::string& text);
// Runs on the thread that runs main; stops at the first step that leaves an exception pending,
// which main then throws.
void runScript(Thread& thread, const std::vector<ScriptStep>& script);
