#pragma once
// Where the windows were when the program last ended: keys of our own in the settings file,
// beside the specified ones, as "left,top,width,height" in pixels ("width,height" for a size).
// A key that is missing, malformed or would put the window out of reach is not used.
#include <QRect>
#include <optional>
#include <string>

namespace places {

inline constexpr const char* kFramePlace = "FramePlace";
inline constexpr const char* kListPlace = "ListPlace";
inline constexpr const char* kViewerSize = "ViewerSize";

std::string RectText(const QRect& rect);
std::optional<QRect> RectFromText(const std::string& text);
std::string SizeText(const QSize& size);
std::optional<QSize> SizeFromText(const std::string& text);

// The rectangle of the key when it lies at least partly within bounds (its title bar in reach).
std::optional<QRect> ReadPlace(const char* key, const QRect& bounds);
std::optional<QSize> ReadSize(const char* key);
// Failures to write are left to the specified keys, written in the same end, to report.
void WritePlace(const char* key, const QRect& rect);
void WriteSize(const char* key, const QSize& size);

}  // namespace places
