/*
 * Turns a loaded message into the strings of the header panel. Subject, type and date are filled
 * whatever the kind, while the four captioned fields follow a constant table row that pairs each
 * caption with the value to read. A further kind needs a row there; a new sort of value needs a
 * Source and its case in ValueOf.
 */
#include "viewer/ViewerPanel.h"

#include <cstdint>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"

namespace {

// What fills a field of the panel.
enum class Source { None, To, From, Forum, Section, ThreadSize };

// The defaults make {} in the table an empty label beside an empty box.
struct Field {
  const char* caption = "";
  Source source = Source::None;
};

struct KindFields {
  int16_t kind;
  Field to, from, forum, section;
};

// Kinds not listed show none of the four fields.
constexpr KindFields kFieldsByKind[] = {
    {KIND_EMAIL, {"To:", Source::To}, {"From:", Source::From}, {}, {}},
    {KIND_FORUM_MESSAGE, {"To:", Source::To}, {"From:", Source::From}, {"Forum:", Source::Forum},
     {"Section:", Source::Section}},
    {KIND_FORUM_THREAD, {}, {"Thread:", Source::ThreadSize}, {"Forum:", Source::Forum}, {"Section:", Source::Section}},
    {KIND_ENS_STORY, {"Story #", Source::To}, {"Service:", Source::From}, {}, {}},
};

// Null for a kind without a row; the caller then leaves the four fields as empty as they were
// made.
const KindFields* FieldsOfKind(int16_t kind) {
  for (const KindFields& row : kFieldsByKind)
    if (row.kind == kind) return &row;
  return nullptr;
}

std::string ValueOf(Source source, const LoadedMessage& m) {
  switch (source) {
    case Source::To: return m.To;
    case Source::From: return m.From;
    case Source::Forum: return m.Forum;
    case Source::Section: return m.Section;
    // A thread has this in its From field: a MessageCount of 12 reads "12 messages." after the
    // caption "Thread:".
    case Source::ThreadSize: return std::to_string(m.MessageCount) + " messages.";
    case Source::None: break;
  }
  return "";
}

// Sets caption and value from the same field, so the two cannot get out of step.
void Fill(const Field& field, const LoadedMessage& m, std::string& label, std::string& box) {
  label = field.caption;
  box = ValueOf(field.source, m);
}

}  // namespace

ViewerPanel ViewerPanelOf(const LoadedMessage& message, int16_t dateStyle) {
  ViewerPanel panel;
  panel.SubjectBox = message.Header.Subject;
  panel.TypeBox = KindName(message.Header.Kind);
  panel.DateBox = DateForDisplay(message.Header.Date, dateStyle);
  if (const KindFields* fields = FieldsOfKind(message.Header.Kind)) {
    Fill(fields->to, message, panel.ToLabel, panel.ToBox);
    Fill(fields->from, message, panel.FromLabel, panel.FromBox);
    Fill(fields->forum, message, panel.ForumLabel, panel.ForumBox);
    Fill(fields->section, message, panel.SectionLabel, panel.SectionBox);
  }
  return panel;
}
