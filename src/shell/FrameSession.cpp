#include "shell/FrameSession.h"

#include <exception>
#include <optional>

#include "cabinet/DateStamps.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/Temporaries.h"
#include "shell/SettingsFile.h"
#include "util/IniAccess.h"
#include "util/PathHelpers.h"
#include "util/SettingsKeys.h"
#include "util/RunContext.h"
#include "util/SupportAddress.h"

void ReadFrameSettings(RunContext& run) {
  if (std::optional<std::string> unreadable = OpenSettingsFile(run.Drives()))
    platform::MsgBox(run.Boxes(), *unreadable, platform::Buttons::Ok, platform::Icon::Exclamation);
  run.SetCabinetDirectory(IniGetString(kKeyCabinetDir, ""));
  run.SetTargetDirectory(IniGetString(kKeyLastTargetDir, ""));
  run.SetDateStyle(IniGetInt(kKeyDateStyle, kDefaultDateStyle));
  // Read when a failure message needs it, so an edited address shows without a restart.
  run.SetSupportAddressSource([] { return IniGetString(kKeySupportAddress, kDefaultSupportAddress); });
}

void RemoveAbandonedTemporariesOfRun(RunContext& run) {
  try {
    platform::RemoveAbandonedTemporaries(run.Drives(), GetProgramDirectoryPath(run.Drives()));
    platform::RemoveAbandonedTemporaries(run.Drives(), run.GetTargetDirectory());
  } catch (const platform::FileError&) {
    // A directory that cannot be named now is reported by the first operation that needs it.
  }
}

bool CabinetIndexMissing(const RunContext& run) {
  try {
    return !platform::FileExists(run.Drives(), run.GetCabinetDirectory() + "cabinet.dat");
  } catch (const platform::FileError&) {
    return true;
  }
}

std::string CabinetFromChoice(const std::optional<std::string>& choice) {
  return AddBackslash(choice.value_or("c:\\"));
}

void TakeCabinetChoice(RunContext& run, const std::optional<std::string>& choice) {
  run.SetCabinetDirectory(CabinetFromChoice(choice));
  if (choice) IniPutString(kKeyLastDir, run.GetCabinetDirectory());
}

void DeleteOverflowFiles(platform::DriveTable& drives) {
  std::string dir = GetProgramDirectoryPath(drives);
  for (const std::string& name : platform::ListMatchingFiles(drives, dir, kOverflowPattern)) {
    // Another instance that shares the directory still shows the text of its files.
    if (!platform::HeldByAnotherRun(name)) platform::DeleteFile(drives, dir + name);
  }
}

// The frame's keys; false after the first write that failed, which it reports.
bool WriteFrameSettings(RunContext& run) {
  // Reported at the start already: the file keeps what it holds.
  if (SettingsFileUnreadable()) return true;
  if (IniPutString(kKeyLastTargetDir, run.GetTargetDirectory()) && IniPutString(kKeyCabinetDir, run.GetCabinetDirectory()) &&
      IniPutInt(kKeyDateStyle, run.GetDateStyle()))
    return true;
  platform::MsgBox(run.Boxes(), "The settings could not be saved in " + SettingsFilePath(run.Drives()) + ": " +
                                    platform::LastProfileFailure());
  return false;
}

// Settings that could not be saved are reported, and the overflow files go all the same:
// they hold mail text nobody will read again.
bool EndFrameSession(RunContext& run) {
  bool saved = WriteFrameSettings(run);
  try {
    DeleteOverflowFiles(run.Drives());
    return saved;
  } catch (const std::exception& error) {
    platform::MsgBox(run.Boxes(), error.what());
    return false;
  }
}

bool StrictlyInside(int x, int y, int width, int height) { return 0 < x && x < width && 0 < y && y < height; }

std::string AboutText(const RunContext& run) {
  return "Copyright (C) 1994-1996, 2025 Velk Ltd.  All rights reserved.\r\n"
         "Written by the Quire developers.\r\n"
         "Velk Ltd., makers of Quire.\r\n"
         "Support: " + run.SupportAddress();
}
