#pragma once
// The fields of a message file and where each block keeps them. All multi-byte numbers are
// little-endian; a word is 16-bit signed, a long 32-bit signed; a counted string is a length
// byte and its bytes. Offsets are from the start of their block; "unused" sizes count bytes
// that lie between fields of variable length and are read over.
#include <cstdint>
#include <string>

namespace platform { class BinaryFile; }

// From the start of the file.
namespace preamble {
constexpr int64_t kMagic = 0;         // 3 bytes "VIS"
constexpr int64_t kHeaderLength = 7;  // word N (bytes 3 to 6 are not used)
constexpr int64_t kHeaderBlock = 9;   // N bytes; the block after it starts at S = 9 + N
}  // namespace preamble

// From S, kinds 1 and 2: word L (the block takes L + 2 bytes), 12 bytes not used, then a string
// not used, the sender, a string not used, the recipient flag byte and the recipient.
namespace address_block {
constexpr int64_t kLength = 0;
constexpr int64_t kStrings = 14;
}  // namespace address_block

// From T = S + L + 2, kinds 1 and 2: word M (the body starts at T + 2 + M). A forum message
// has 18 bytes not used, the section, a string not used, 9 bytes not used, the forum name.
namespace third_block {
constexpr int64_t kLength = 0;
constexpr int64_t kSection = 20;
constexpr int64_t kUnusedBeforeForum = 9;
}  // namespace third_block

// From S, kind 3: word M (the entries start at S + 2 + M), 1 byte not used, a string not
// used, 4 bytes not used, section, forum name, 2 bytes not used, the thread's subject.
namespace thread_block {
constexpr int64_t kLength = 0;
constexpr int64_t kUnusedString = 3;
constexpr int64_t kUnusedBeforeSection = 4;
constexpr int64_t kUnusedBeforeSubject = 2;
}  // namespace thread_block

// From the start of an entry: word tag (0: an empty entry, nothing more is read), 17 bytes
// not used, stamps created and received, sender name and address, recipient name and
// address, 1 byte not used, word C and the C bytes of text.
namespace thread_entry {
constexpr int64_t kTag = 0;
constexpr int64_t kCreated = 19;
constexpr int64_t kUnusedBeforeCount = 1;
}  // namespace thread_entry

// From S, kind 6: word (not used), long story number, stamp, the service, the subject,
// 4 bytes not used, long L and the L bytes of the body.
namespace story_block {
constexpr int64_t kNumber = 2;
constexpr int64_t kUnusedBeforeLength = 4;
}  // namespace story_block

// A 16-bit signed value such as the position of a header, address, third or thread block
// or a thread's message count: outside -32768..32767 it is an overflow error.
int16_t CheckedWord(int64_t value);
// Positions to a 16-bit position; a negative one is an overflow error as well.
void SeekToPosition(platform::BinaryFile& file, int16_t position);

// The readers throw platform::FileError 62 when a read runs past the end of the file.
int16_t ReadWord(platform::BinaryFile& file);
int32_t ReadLong(platform::BinaryFile& file);
std::string ReadCountedString(platform::BinaryFile& file);
// Moves to a position ahead by reading over the bytes before it, which keeps the file's read
// buffer; a position behind or past the end is sought, so only the next read there fails.
void ReadForwardTo(platform::BinaryFile& file, int64_t position);
// Moves over count bytes not used, as ReadForwardTo.
void SkipUnused(platform::BinaryFile& file, int64_t count);
