#include "cabinet/BodyTextStream.h"

#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"

TextStreamResult StreamMessageText(MessageReader& reader, MessageTextSink& sink) {
  if (!reader.IsMessage()) return reader.Error() ? TextStreamResult::Failed : TextStreamResult::NotMessage;
  // A piece (10,000 bytes at most) or a thread entry decodes in microseconds.
  platform::EventTurns turns(64);
  for (BodyPiece piece; reader.Next(piece);) {
    turns.Step();
    if (!piece.text.empty() && sink.Take(piece.text)) return TextStreamResult::Stopped;
  }
  return reader.Error() ? TextStreamResult::Failed : TextStreamResult::Ended;
}

TextStreamResult StreamMessageText(platform::BinaryFile& file, MessageTextSink& sink, int16_t dateStyle) {
  const std::string path = file.DosPath();
  MessageReader reader(std::move(file), path, PieceDecoding::Separately, dateStyle);
  TextStreamResult result = StreamMessageText(reader, sink);
  return result;
}

TextStreamResult StreamMessageText(const std::string& dosPath, MessageTextSink& sink, int16_t dateStyle) {
  if (dosPath.find('\\') == std::string::npos) return TextStreamResult::Failed;
  MessageReader reader(dosPath, PieceDecoding::Separately, dateStyle);
  return StreamMessageText(reader, sink);
}
