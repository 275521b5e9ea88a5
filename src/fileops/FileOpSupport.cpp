/*
 * Settles the target directory before an operation starts, and formats counts for progress texts.
 * The question comes before GetTargetDirectory because that call stores the fallback; after No it
 * must not run.
 */
#include "fileops/FileOpSupport.h"

#include <optional>

#include "platform/MessageBoxes.h"
#include "util/RunContext.h"

std::string Count(int n) { return std::to_string(n); }

bool ConfirmTargetDirectory(RunContext& run) {
  const std::optional<VanishedTarget> vanished = run.VanishedTargetDirectory();
  if (vanished) {
    const std::string question =
        "The target directory " + vanished->stored + " no longer exists. Use " + vanished->fallback + " instead?";
    if (platform::MsgBox(question, platform::Buttons::YesNo, platform::Icon::Exclamation) != platform::Answer::Yes)
      return false;
  }
  run.GetTargetDirectory();  // keeps the fallback and tells the frame
  return true;
}
