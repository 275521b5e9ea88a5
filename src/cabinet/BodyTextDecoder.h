#pragma once
// The one decoder of body text: "@@" is one "@", "@b" LF is CR LF, "@b" CR is CR, and every LF
// without a CR before it gets one. It decodes a piece that may arrive in any number of parts:
// an "@" or "@b" at the end of a part waits for the next part, and a line end is judged with
// the byte before it even when that came in the part before. Sixteen bytes are tested at a
// time where the CPU allows it.
#include <cstdint>
#include <string>
#include <string_view>

class BodyTextDecoder {
 public:
  void Decode(std::string_view part, std::string& out);  // appends the decoded text
  // Ends the piece as the end of a text ends it: a waiting "@" or "@b" stays as it is, and the
  // next piece starts afresh (an LF at its start gets its CR).
  void EndPiece(std::string& out);

 private:
  enum class Pending : uint8_t { None, At, AtB };

  size_t ResolvePending(std::string_view part, std::string& out);
  void Put(char c, std::string& out);

  Pending pending_ = Pending::None;
  bool lastWasCr_ = false;
};
