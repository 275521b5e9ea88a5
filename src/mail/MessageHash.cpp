/*
 * Folds bytes one at a time into a running 128-bit state that Hex reads without changing, so
 * pieces added in order give the same digits as one MessageHash call.
 */
#include "mail/MessageHash.h"

namespace mail {

void MessageHasher::Add(std::string_view bytes) {
  auto hash = hash_;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    // The 128-bit FNV prime is 2^88 + 0x13B.
    hash = (hash << 88) + hash * 0x13B;
  }
  hash_ = hash;
}

std::string MessageHasher::Hex() const {
  static constexpr char kHex[] = "0123456789abcdef";
  auto hash = hash_;
  std::string text(32, '0');
  // Filled from the right, lowest four bits last.
  for (int i = 31; i >= 0; --i) {
    text[static_cast<size_t>(i)] = kHex[static_cast<unsigned>(hash & 0xF)];
    hash >>= 4;
  }
  return text;
}

std::string MessageHash(std::string_view bytes) {
  MessageHasher hasher;
  hasher.Add(bytes);
  return hasher.Hex();
}

}  // namespace mail
