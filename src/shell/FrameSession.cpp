#include "shell/FrameSession.h"

#include <exception>

#include "cabinet/DateStamps.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "shell/SettingsFile.h"
#include "util/IniAccess.h"
#include "util/PathHelpers.h"
#include "util/SharedValues.h"
#include "util/SupportAddress.h"

void ReadFrameSettings() {
  OpenSettingsFile();
  SetCabinetDirectory(IniGetString("CabinetDir", ""));
  SetTargetDirectory(IniGetString("LastTargetDir", ""));
  SetDateStyle(IniGetInt("DateStyle", AmericanStyle));
  // Read when a failure message needs it, so an edited address shows without a restart.
  SetSupportAddressSource([] { return IniGetString("SupportAddress", kDefaultSupportAddress); });
}

bool CabinetIndexMissing() {
  try {
    return !platform::FileExists(GetCabinetDirectory() + "cabinet.dat");
  } catch (const platform::FileError&) {
    return true;
  }
}

std::string CabinetFromChoice(const std::string& choice) {
  return AddBackslash(choice == "*" ? std::string("c:\\") : choice);
}

void TakeCabinetChoice(const std::string& choice) {
  SetCabinetDirectory(CabinetFromChoice(choice));
  if (choice != "*") IniPutString("LastDir", GetCabinetDirectory());
}

void DeleteOverflowFiles() {
  std::string dir = GetProgramDirectoryPath();
  for (const std::string& name : platform::ListMatchingFiles(dir, kOverflowPattern)) platform::DeleteFile(dir + name);
}

// The frame's keys; false after the first write that failed, which it reports.
bool WriteFrameSettings() {
  // Reported at the start already: the file keeps what it holds.
  if (SettingsFileUnreadable()) return true;
  if (IniPutString("LastTargetDir", GetTargetDirectory()) && IniPutString("CabinetDir", GetCabinetDirectory()) &&
      IniPutInt("DateStyle", GetDateStyle()))
    return true;
  platform::MsgBox("The settings could not be saved in " + SettingsFilePath() + ": " + platform::LastProfileFailure());
  return false;
}

bool EndFrameSession() {
  try {
    if (!WriteFrameSettings()) return false;
    DeleteOverflowFiles();
    return true;
  } catch (const std::exception& error) {
    platform::MsgBox(error.what());
    return false;
  }
}

bool StrictlyInside(int x, int y, int width, int height) { return 0 < x && x < width && 0 < y && y < height; }

std::string AboutText() {
  return "Copyright (C) 1994-1996, 2025 Velk Ltd.  All rights reserved.\r\n"
         "Written by the Quire developers.\r\n"
         "Velk Ltd., makers of Quire.\r\n"
         "Support: " + SupportAddress();
}
