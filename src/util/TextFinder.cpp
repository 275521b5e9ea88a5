/*
 * Tells whether a word occurs in a text, ignoring case. The constructor folds the word once and
 * picks two of its bytes, rare ones by a fixed ranking, as a filter. FoundIn then tests the
 * possible starts in blocks of 16 where SSE2 is there, and the remaining ones singly; both ways
 * confirm a candidate with MatchesAt.
 */
#include "util/TextFinder.h"

#include <array>

#include "util/TextCompare.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How common a byte is in mail text, folded: letters by their frequency in English, then
// the digits and a few signs; every other byte counts as rare (0).
constexpr std::array<unsigned char, 256> MakeCommonness() {
  std::array<unsigned char, 256> rank{};
  constexpr std::string_view kByFrequency = " etaoinsrhldcumfpgwybv,.\r\nk0123456789-'\"xjqz";
  // The rank falls from 44 for the blank to 1 for z, so each listed byte stays above the 0 of the
  // unlisted ones.
  for (size_t i = 0; i < kByFrequency.size(); ++i)
    rank[static_cast<unsigned char>(kByFrequency[i])] = static_cast<unsigned char>(kByFrequency.size() - i);
  return rank;
}
constexpr std::array<unsigned char, 256> kCommonness = MakeCommonness();

// The capital whose small letter is `folded`, or folded itself.
constexpr std::array<unsigned char, 256> MakeCapitals() {
  std::array<unsigned char, 256> capital{};
  for (unsigned i = 0; i < 256; ++i) capital[i] = static_cast<unsigned char>(i);
  for (unsigned c = 0; c < 256; ++c) {
    // Inverting the fold works because no two capitals share a small letter.
    if (textcase::kFold[c] != c) capital[textcase::kFold[c]] = static_cast<unsigned char>(c);
  }
  return capital;
}
constexpr std::array<unsigned char, 256> kCapital = MakeCapitals();

// Position of the rarest byte other than the one at besides; the search starts from 1 when 0 is
// excluded. Passing word.size() excludes nothing. For "quiz" the first call gives 3 (z, rank 1),
// and the second, without 3, gives 0 (q, rank 2).
size_t RarestAt(const std::string& word, size_t besides) {
  size_t best = besides == 0 && word.size() > 1 ? 1 : 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (i != besides && kCommonness[byte] < kCommonness[static_cast<unsigned char>(word[best])]) best = i;
  }
  return best;
}

}  // namespace

NoCaseFinder::NoCaseFinder(std::string_view word) : word_(FoldCase(word)) {
  if (word_.empty()) return;
  firstAt_ = RarestAt(word_, word_.size());
  secondAt_ = word_.size() > 1 ? RarestAt(word_, firstAt_) : firstAt_;
  // Each pair holds a pointer to the member array, not a copy of it, so writing through cases
  // fills first_ and second_.
  for (auto [at, cases] : {std::pair{firstAt_, first_}, std::pair{secondAt_, second_}}) {
    cases[0] = static_cast<unsigned char>(word_[at]);
    cases[1] = kCapital[cases[0]];
  }
}

// The caller guarantees word_.size() readable bytes from at on.
bool NoCaseFinder::MatchesAt(const unsigned char* at) const {
  for (size_t i = 0; i < word_.size(); ++i) {
    if (textcase::kFold[at[i]] != static_cast<unsigned char>(word_[i])) return false;
  }
  return true;
}

bool NoCaseFinder::FoundByBytes(const unsigned char* text, size_t starts) const {
  for (size_t s = 0; s < starts; ++s) {
    const unsigned char a = text[s + firstAt_], b = text[s + secondAt_];
    if ((a == first_[0] || a == first_[1]) && (b == second_[0] || b == second_[1]) && MatchesAt(text + s)) return true;
  }
  return false;
}

// The starts from 0 on in blocks of 16, as far as whole blocks go; done is where they ended.
bool NoCaseFinder::FoundByBlocks(const unsigned char* text, size_t starts, size_t& done) const {
  done = 0;
#if defined(__SSE2__)
  const __m128i firstLow = _mm_set1_epi8(static_cast<char>(first_[0]));
  const __m128i firstHigh = _mm_set1_epi8(static_cast<char>(first_[1]));
  const __m128i secondLow = _mm_set1_epi8(static_cast<char>(second_[0]));
  const __m128i secondHigh = _mm_set1_epi8(static_cast<char>(second_[1]));
  // A block needs 16 whole starts, which also keeps both loads inside the text. With 40 bytes and
  // a word of 4 there are 37 starts: two blocks cover 0 to 31, and 5 are left for FoundByBytes.
  for (; done + 16 <= starts; done += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + done + firstAt_));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + done + secondAt_));
    const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(a, firstLow), _mm_cmpeq_epi8(a, firstHigh));
    const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(b, secondLow), _mm_cmpeq_epi8(b, secondHigh));
    // Bit i stands for the start done + i. Each round clears the lowest set bit, and the loop ends
    // at 0, for which __builtin_ctz is undefined.
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB))); mask != 0; mask &= mask - 1) {
      if (MatchesAt(text + done + static_cast<size_t>(__builtin_ctz(mask)))) return true;
    }
  }
#else
  (void)text;
  (void)starts;
#endif
  return false;
}

bool NoCaseFinder::FoundIn(std::string_view text) const {
  if (word_.empty()) return true;
  // Without this the unsigned subtraction below would wrap round.
  if (text.size() < word_.size()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t starts = text.size() - word_.size() + 1;
  size_t done = 0;
  if (FoundByBlocks(bytes, starts, done)) return true;
  // Where no block was tested, done is 0 and this covers every start.
  return FoundByBytes(bytes + done, starts - done);
}
