#pragma once
// The support contact named when the settings name none (RunContext::SupportAddress).

inline constexpr const char* kDefaultSupportAddress = "support@quire.example.org";
