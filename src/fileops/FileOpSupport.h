#pragma once
// Small pieces the file operations share.
#include <string>

// n in decimal followed by the rest of a progress text ("3" + " files copied out of 5").
std::string Count(int n);
