#pragma once
// The process-wide values that several windows share.
#include <string>

void SetCabinetDirectory(const std::string& path);
std::string GetCabinetDirectory();
void SetTargetDirectory(const std::string& path);
// Validates the stored target directory again, keeps and returns the result.
std::string GetTargetDirectory();
// The target directory as last stored or validated, without a look at the disk: for the
// steps of an operation that validated it once at its start.
const std::string& StoredTargetDirectory();
void SetViewFileName(const std::string& path);
std::string TakeViewFileName();
