#pragma once
// The keys of the settings file "Quire20.ini" (section [Quire20]), with their defaults for a
// key missing from the file. The frame reads and writes the first three, the file list the
// next three.
inline constexpr const char* kKeyCabinetDir = "CabinetDir";        // default ""
inline constexpr const char* kKeyLastTargetDir = "LastTargetDir";  // default ""
inline constexpr const char* kKeyDateStyle = "DateStyle";
inline constexpr const char* kKeyLastDir = "LastDir";  // default ""
inline constexpr const char* kKeySortPriority = "SortPriority";
inline constexpr const char* kKeySortOn = "SortOn";
inline constexpr const char* kKeyVersion = "version";  // written at creation only
// Not written by the program: the contact named when a copy or move fails unexpectedly.
inline constexpr const char* kKeySupportAddress = "SupportAddress";
inline constexpr int kDefaultDateStyle = 2;  // American
inline constexpr int kDefaultSortPriority = 1;
inline constexpr int kDefaultSortOn = 1;
