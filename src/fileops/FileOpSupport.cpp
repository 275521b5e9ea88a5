#include "fileops/FileOpSupport.h"

std::string Count(int n) { return std::to_string(n); }
