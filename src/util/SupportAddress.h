#pragma once
// The support contact that the about box and the message of an unexpected copy or move
// failure name: a process-wide value whose source the owner of the settings installs.
#include <functional>
#include <string>

inline constexpr const char* kDefaultSupportAddress = "support@quire.example.org";

// The frame installs a source (the setting "SupportAddress"); the core itself reads no
// settings. An empty source or an empty answer gives the default.
void SetSupportAddressSource(std::function<std::string()> source);
std::string SupportAddress();
