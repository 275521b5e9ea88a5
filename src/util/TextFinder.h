#pragma once
// Finding a word in a text without regard to the case of letters (util/TextCompare.h's fold),
// 16 bytes at a time: the two rarest bytes of the word are looked for first, in both cases,
// at their distance in the word, and only where both are found is the whole word compared.
#include <cstddef>
#include <string>
#include <string_view>

class NoCaseFinder {
 public:
  // word is folded here; an empty word is found in every text.
  explicit NoCaseFinder(std::string_view word);
  size_t Size() const { return word_.size(); }
  bool FoundIn(std::string_view text) const;

 private:
  bool MatchesAt(const unsigned char* at) const;
  bool FoundByBytes(const unsigned char* text, size_t starts) const;
  bool FoundByBlocks(const unsigned char* text, size_t starts, size_t& done) const;

  std::string word_;  // folded
  // The positions of the two bytes looked for first, and each byte in both of its cases.
  size_t firstAt_ = 0, secondAt_ = 0;
  unsigned char first_[2] = {0, 0}, second_[2] = {0, 0};
};
