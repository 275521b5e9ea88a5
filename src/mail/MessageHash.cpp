#include "mail/MessageHash.h"

namespace mail {

std::string MessageHash(std::string_view bytes) {
  using u128 = unsigned __int128;
  u128 hash = (u128{0x6c62272e07bb0142u} << 64) | 0x62b821756295c58du;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    // The 128-bit FNV prime is 2^88 + 0x13B.
    hash = (hash << 88) + hash * 0x13B;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 31; i >= 0; --i) {
    text[static_cast<size_t>(i)] = kHex[static_cast<unsigned>(hash & 0xF)];
    hash >>= 4;
  }
  return text;
}

}  // namespace mail
