#pragma once
// The bytes a viewer passes on to the clipboard and to a saved text file: the header text of
// its message followed by the text it shows, or, when the message overflowed, by the whole
// overflow file. Texts are bytes of code page 1252 with CR LF line ends.
#include <cstddef>
#include <functional>
#include <string>

#include "cabinet/MessageFile.h"

inline constexpr size_t CLIP_PIECE_SIZE = 15000;
inline constexpr size_t SAVE_PIECE_SIZE = 32000;

// Reads the whole file in pieces of at most pieceSize bytes and hands each to sink. The file
// is closed again also when a read or the sink fails.
void ReadInPieces(const platform::DriveTable& drives, const std::string& dosPath, size_t pieceSize,
                  const std::function<void(const std::string& piece)>& sink);

// BuildHeaderText followed by shownText, or by the overflow file read in pieces of at most
// CLIP_PIECE_SIZE bytes (what the clipboard receives when nothing is selected).
std::string ClipboardText(const platform::DriveTable& drives, const LoadedMessage& message,
                          const std::string& shownText, int16_t dateStyle = AmericanStyle);

// Text as the clipboard takes it, with the platform's line ends: here every CR LF, and a lone
// CR, becomes LF. Saved and exported files keep the message's own bytes.
std::string WithClipboardLineEnds(const std::string& text);

// Writes the same bytes as ClipboardText to dosPath, an existing file there included. They go
// to a new file beside it first, which takes the place of the old one only once it is
// complete: on a failure the old file (or its absence) stays and the new one is removed. A
// read-only file there is not replaced: 70 "Permission denied".
void SaveViewerText(const platform::DriveTable& drives, const std::string& dosPath, const LoadedMessage& message,
                    const std::string& shownText, int16_t dateStyle = AmericanStyle);
