#pragma once
// The messages of the file operations for a failed file system call, and the support contact
// that the message for an unexpected failure names.
#include <functional>
#include <string>

#include "platform/FileError.h"

// The about box names the same address.
inline constexpr const char* kDefaultSupportAddress = "support@quire.example.org";

// The window that owns the settings installs a source (the setting "SupportAddress"); the
// core itself reads no settings. An empty source or an empty answer gives the default.
void SetSupportAddressSource(std::function<std::string()> source);
std::string SupportAddress();

enum class TransferKind { Copy, Move };

// The message of a copy or a move for a failure: disk full (61), access denied (70), device
// unavailable (68), else the system's text with the request to contact support.
std::string TransferFailureText(const platform::FileError& error, TransferKind kind);

// A list index that no entry has: the old runtime's "Subscript out of range".
[[noreturn]] void ThrowSubscriptOutOfRange();
