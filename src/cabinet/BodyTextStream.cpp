/*
 * Feeds a message's decoded text to a sink. The overloads taking a file or a path each build a
 * MessageReader and pass it to the first one, which loops until the text, the sink or an error
 * ends it.
 */
#include "cabinet/BodyTextStream.h"

#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"

TextStreamResult StreamMessageText(MessageReader& reader, MessageTextSink& sink, const platform::EventTurn& turn) {
  if (!reader.IsMessage()) return reader.Error() ? TextStreamResult::Failed : TextStreamResult::NotMessage;
  // A piece (10,000 bytes at most) or a thread entry decodes in microseconds.
  platform::EventTurns turns(turn, 64);
  for (BodyPiece piece; reader.Next(piece);) {
    turns.Step();
    if (!piece.text.empty() && sink.Take(piece.text)) return TextStreamResult::Stopped;
  }
  // Next returns false at the end of the text and after an error alike, so only Error tells the
  // two apart.
  return reader.Error() ? TextStreamResult::Failed : TextStreamResult::Ended;
}

TextStreamResult StreamMessageText(platform::BinaryFile& file, MessageTextSink& sink, int16_t dateStyle,
                                   const platform::EventTurn& turn) {
  // Taken before the move on the next line, which hands the file to the reader.
  const std::string path = file.DosPath();
  MessageReader reader(std::move(file), path, PieceDecoding::Separately, dateStyle);
  TextStreamResult result = StreamMessageText(reader, sink, turn);
  return result;
}

TextStreamResult StreamMessageText(const platform::DriveTable& drives, const std::string& dosPath,
                                   MessageTextSink& sink, int16_t dateStyle, const platform::EventTurn& turn) {
  if (dosPath.find('\\') == std::string::npos) return TextStreamResult::Failed;
  MessageReader reader(drives, dosPath, PieceDecoding::Separately, dateStyle);
  return StreamMessageText(reader, sink, turn);
}
