#pragma once
// A 128-bit FNV-1a hash of a message file's bytes, as 32 hex digits: the same file always
// gives the same Message-ID, so mail programs recognise a message exported twice.
#include <string>
#include <string_view>

namespace mail {

// The hash of bytes that come in pieces.
class MessageHasher {
 public:
  void Add(std::string_view bytes);
  std::string Hex() const;

 private:
  unsigned __int128 hash_ = (static_cast<unsigned __int128>(0x6c62272e07bb0142u) << 64) | 0x62b821756295c58du;
};

std::string MessageHash(std::string_view bytes);

}  // namespace mail
