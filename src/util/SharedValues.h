#pragma once
// The process-wide values that several windows share.
#include <string>

void SetCabinetDirectory(const std::string& path);
std::string GetCabinetDirectory();
void SetTargetDirectory(const std::string& path);
std::string GetTargetDirectory();
void SetViewFileName(const std::string& path);
std::string TakeViewFileName();
