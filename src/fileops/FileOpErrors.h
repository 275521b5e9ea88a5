#pragma once
// The messages of the file operations for a failed file system call; the message for an
// unexpected failure names the support contact.
#include <string>

#include "platform/FileError.h"
#include "util/SupportAddress.h"

enum class TransferKind { Copy, Move };

// The message of a copy or a move for a failure: disk full (61), access denied (70), device
// unavailable (68), else the system's text with the request to contact support at supportAddress.
std::string TransferFailureText(const platform::FileError& error, TransferKind kind,
                                const std::string& supportAddress);

