/*
 * Converts window rectangles and sizes to comma-separated text and back, and keeps them in the
 * settings file. A read passes through Read, Numbers and a range check, and any failure on the way
 * ends as an empty optional. Writes are silent when no settings file is registered or the write
 * throws, so callers can't tell that nothing was stored.
 */
#include "widgets/QtWindowPlaces.h"

#include <charconv>
#include <exception>
#include <vector>

#include "util/IniAccess.h"

namespace places {
namespace {

// Parsing must use up the whole text: "10,20,30" with a count of 2 is refused because "30" is left
// over. A minus sign is accepted, but a space, a plus sign or a number too large for int is not.
std::optional<std::vector<int>> Numbers(const std::string& text, size_t count) {
  std::vector<int> numbers;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end && numbers.size() < count) {
    int value = 0;
    auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc()) return std::nullopt;
    numbers.push_back(value);
    at = next;
    if (at < end && *at == ',') ++at;
    else break;
  }
  if (numbers.size() != count || at != end) return std::nullopt;
  return numbers;
}

// Failure gives an empty text, which Numbers refuses like any other malformed value.
std::string Read(const char* key) {
  if (!IniFileRegistered()) return {};  // a window made without the frame's start
  try {
    return IniGetString(key, "");
  } catch (const std::exception&) {
    return {};
  }
}

void Write(const char* key, const std::string& value) {
  if (!IniFileRegistered()) return;
  try {
    IniPutString(key, value);
  } catch (const std::exception&) {
  }
}

}  // namespace

std::string RectText(const QRect& rect) {
  return std::to_string(rect.left()) + "," + std::to_string(rect.top()) + "," + SizeText(rect.size());
}

// Left and top may be negative, but width and height must be positive.
std::optional<QRect> RectFromText(const std::string& text) {
  const auto n = Numbers(text, 4);
  if (!n || (*n)[2] <= 0 || (*n)[3] <= 0) return std::nullopt;
  return QRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::string SizeText(const QSize& size) { return std::to_string(size.width()) + "," + std::to_string(size.height()); }

std::optional<QSize> SizeFromText(const std::string& text) {
  const auto n = Numbers(text, 2);
  if (!n || (*n)[0] <= 0 || (*n)[1] <= 0) return std::nullopt;
  return QSize((*n)[0], (*n)[1]);
}

std::optional<QRect> ReadPlace(const char* key, const QRect& bounds) {
  const auto rect = RectFromText(Read(key));
  if (!rect) return std::nullopt;
  // The top edge, where the title bar is, must lie inside bounds.
  const QRect top(rect->left(), rect->top(), rect->width(), 1);
  // Within bounds of 1920 by 1080 at 0,0, a top of -30 is refused however much of the window would
  // show below. Empty bounds turn the check off.
  if (!bounds.isEmpty() && !bounds.intersects(top)) return std::nullopt;
  return rect;
}

std::optional<QSize> ReadSize(const char* key) { return SizeFromText(Read(key)); }
void WritePlace(const char* key, const QRect& rect) { Write(key, RectText(rect)); }
void WriteSize(const char* key, const QSize& size) { Write(key, SizeText(size)); }

}  // namespace places
