#include "mail/MailBodyWriter.h"

namespace mail {
namespace {

constexpr size_t kQuotedPrintableWidth = 76;
constexpr size_t kWriteSize = 1 << 16;

bool NeedsMboxQuote(std::string_view line) {
  size_t i = line.find_first_not_of('>');
  return i != std::string_view::npos && line.compare(i, 5, "From ") == 0;
}

}  // namespace

void LongestLine::Add(std::string_view text) {
  for (char c : text) {
    if (c == '\n' && afterCr_) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    if (c == '\r' || c == '\n') {
      if (current_ > longest_) longest_ = current_;
      current_ = 0;
    } else {
      ++current_;
    }
  }
}

BodyLineWriter::BodyLineWriter(bool mbox, bool quotedPrintable, std::string_view eol, std::function<void(std::string_view)> write)
    : mbox_(mbox), quotedPrintable_(quotedPrintable), eol_(eol), write_(std::move(write)) {}

// An output line (a line of the body, or of its quoted-printable form) goes out with its eol.
void BodyLineWriter::EndOutputLine() {
  if (mbox_ && NeedsMboxQuote(line_)) out_ += '>';
  out_ += line_;
  out_ += eol_;
  line_.clear();
  if (out_.size() >= kWriteSize) {
    write_(out_);
    out_.clear();
  }
}

void BodyLineWriter::EndLine() {
  if (quotedPrintable_ && held_ >= 0) {
    Encode(static_cast<unsigned char>(held_), true);
    held_ = -1;
  }
  width_ = 0;
  lineOpen_ = false;
  EndOutputLine();
}

void BodyLineWriter::Add(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (afterCr_ && text[i] == '\n') ++i;
    afterCr_ = false;
    if (i == text.size()) break;
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    if (end > i) {
      lineOpen_ = true;
      if (quotedPrintable_) AddEncoded(text.substr(i, end - i));
      else AddPlain(text.substr(i, end - i));
    }
    if (end == text.size()) break;
    afterCr_ = text[end] == '\r';
    EndLine();
    i = end + 1;
  }
}

// A line of an 8bit body is at most 998 bytes, so it is held whole.
void BodyLineWriter::AddPlain(std::string_view text) { line_.append(text); }

void BodyLineWriter::AddEncoded(std::string_view text) {
  for (char c : text) {
    if (held_ >= 0) Encode(static_cast<unsigned char>(held_), false);
    held_ = static_cast<unsigned char>(c);
  }
}

// One byte of the line, literal or as "=XX"; a soft break "=" goes before it when the line
// would grow past 76 characters (75 unless the byte ends the line, to keep room for the "=").
void BodyLineWriter::Encode(unsigned char b, bool lastOfLine) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A blank at the end of a line would be lost by the reader: it is encoded there.
  const bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !lastOfLine);
  const size_t size = literal ? 1 : 3;
  const size_t room = lastOfLine ? kQuotedPrintableWidth : kQuotedPrintableWidth - 1;
  if (width_ + size > room) {
    line_ += '=';
    EndOutputLine();
    width_ = 0;
  }
  if (literal) {
    line_ += static_cast<char>(b);
  } else {
    line_ += '=';
    line_ += kHex[b >> 4];
    line_ += kHex[b & 0xF];
  }
  width_ += size;
}

void BodyLineWriter::Finish() {
  if (lineOpen_) EndLine();
  if (!out_.empty()) write_(out_);
  out_.clear();
}

}  // namespace mail
