#pragma once
// Small pieces the file operations share.
#include <string>

class RunContext;

// n in decimal followed by the rest of a progress text ("3" + " files copied out of 5").
std::string Count(int n);

// The check of a copy, a move or an export before it starts: when the stored target directory
// no longer exists, the user is told so and asked before its fallback is used, naming it. False
// after No: the operation ends with nothing done and the stored value stays.
bool ConfirmTargetDirectory(RunContext& run);
