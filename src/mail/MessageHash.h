#pragma once
// A 128-bit FNV-1a hash of a message file's bytes, as 32 hex digits: the same file always
// gives the same Message-ID, so mail programs recognise a message exported twice.
#include <string>
#include <string_view>

namespace mail {

std::string MessageHash(std::string_view bytes);

}  // namespace mail
