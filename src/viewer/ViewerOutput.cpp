/*
 * Assembles a message's text for the clipboard or a saved file: the header text first, then the
 * shown text or the overflow file, as Overflowed decides. Both routes stream the overflow file
 * through ReadInPieces and differ in sink and piece size. Saving writes to a pending file and
 * commits it after the last piece; converting line ends is a separate step that neither route
 * takes.
 */
#include "viewer/ViewerOutput.h"

#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/FileAttributes.h"
#include "platform/PendingFile.h"

void ReadInPieces(const platform::DriveTable& drives, const std::string& dosPath, size_t pieceSize,
                  const std::function<void(const std::string& piece)>& sink) {
  platform::BinaryFile file = platform::BinaryFile::OpenRead(drives, dosPath);
  int64_t remaining = file.Length();
  while (remaining > 0) {
    // Compared as int64_t, so a large remainder is narrowed only once it is known to be below
    // pieceSize. With pieces of 32000, a file of 70000 bytes gives 32000, 32000 and 6000; an empty
    // file never reaches the sink.
    const size_t count = remaining < static_cast<int64_t>(pieceSize) ? static_cast<size_t>(remaining) : pieceSize;
    sink(file.Read(count));
    remaining -= static_cast<int64_t>(count);
  }
  file.Close();
}

std::string ClipboardText(const platform::DriveTable& drives, const LoadedMessage& message,
                          const std::string& shownText, int16_t dateStyle) {
  std::string text = BuildHeaderText(message, dateStyle);
  if (message.Overflowed == 0) return text + shownText;
  ReadInPieces(drives, message.OverflowFile, CLIP_PIECE_SIZE, [&text](const std::string& piece) { text += piece; });
  return text;
}

std::string WithClipboardLineEnds(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines += text[i];
      continue;
    }
    lines += '\n';
    // Skips the LF of a pair, so "a\r\nb\rc" becomes "a\nb\nc"; the bounds test covers a CR at the
    // very end.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return lines;
}

namespace {

void WriteViewerText(const platform::DriveTable& drives, platform::BinaryFile& out, const LoadedMessage& message,
                     const std::string& shownText, int16_t dateStyle) {
  out.Write(BuildHeaderText(message, dateStyle));
  if (message.Overflowed == 0) {
    out.Write(shownText);
    return;
  }
  ReadInPieces(drives, message.OverflowFile, SAVE_PIECE_SIZE, [&out](const std::string& piece) { out.Write(piece); });
}

}  // namespace

void SaveViewerText(const platform::DriveTable& drives, const std::string& dosPath, const LoadedMessage& message,
                    const std::string& shownText, int16_t dateStyle) {
  // Comes before the pending file exists, so a refusal leaves nothing to discard.
  platform::RefuseReadOnlyFile(drives, dosPath);
  platform::PendingFile pending(drives, dosPath);
  try {
    WriteViewerText(drives, pending.File(), message, shownText, dateStyle);
    pending.CommitReplace(dosPath);
  } catch (const platform::FileError& error) {
    try {
      pending.Discard();
    } catch (const platform::FileError& leftover) {
      // The first error's number and text lead, so the caller still learns why the save failed.
      throw platform::FileError(error.Number(), std::string(error.what()) + "\r\n" +
                                                    platform::LeftoverText(pending.TemporaryPath(), leftover));
    }
    throw;
  }
}
