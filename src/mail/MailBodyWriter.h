#pragma once
// The body of a mail message written from a text that comes in pieces (UTF-8), line by line:
// lines end in eol, an mbox's lines matching ^>*From get one more ">", and a body with a line
// longer than RFC 5322 allows is written quoted-printable. A line end split between two
// pieces is one line end; only the line being written is held, however long the body is.
// (eol: "\n" for an mbox or a Maildir, "\r\n" for EML.)
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace mail {

// The longest line of a text given in pieces, in bytes, with the line ends of SplitLines.
class LongestLine {
 public:
  void Add(std::string_view text);
  size_t Longest() const { return longest_ > current_ ? longest_ : current_; }

 private:
  size_t longest_ = 0, current_ = 0;
  bool afterCr_ = false;
};

class BodyLineWriter {
 public:
  BodyLineWriter(bool mbox, bool quotedPrintable, std::string_view eol, std::function<void(std::string_view)> write);
  void Add(std::string_view text);
  void Finish();  // ends a last line that has no line end

 private:
  void AddPlain(std::string_view text);
  void AddEncoded(std::string_view text);
  void Encode(unsigned char byte, bool lastOfLine);
  void EndLine();
  void EndOutputLine();

  bool mbox_, quotedPrintable_;
  std::string_view eol_;
  std::function<void(std::string_view)> write_;
  bool afterCr_ = false;   // an LF that follows is part of the same line end
  bool lineOpen_ = false;  // the current line has bytes
  std::string line_;       // the output line being made
  std::string out_;        // output gathered for the next write
  int held_ = -1;          // quoted-printable: the last byte, until it is known whether it ends the line
  size_t width_ = 0;
};

}  // namespace mail
