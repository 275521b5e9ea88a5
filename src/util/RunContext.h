#pragma once
// What one run of the program holds: its drive table, the date style, the cabinet and target
// directories, the message file handed to the next viewer, the one progress box its operations
// share, its message boxes, the window's turn in its long loops, the printer in force with the
// hook that shows a job is printing, and the support contact. The frame and each command of
// the command line make one and hand it down to the windows and the list they make; a test
// makes its own. Nothing of it is process-wide.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/DoEvents.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "platform/PrinterSurface.h"
#include "platform/ProgressBox.h"

// A stored target directory that no longer exists, and the directory that validation puts in
// its place.
struct VanishedTarget {
  std::string stored;
  std::string fallback;
};

class RunContext {
 public:
  RunContext() = default;  // the drive table C=/
  // The frame and the commands give the table of QUIRE_DRIVES (DriveTable::FromEnvironment()).
  explicit RunContext(platform::DriveTable drives) : drives_(std::move(drives)) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // The drives of the run: every DOS path of the run resolves through them; a drive added for
  // a directory of a print or a viewer's file (AddDriveFor) belongs to this run alone.
  platform::DriveTable& Drives() { return drives_; }
  const platform::DriveTable& Drives() const { return drives_; }

  // The date style code (AmericanStyle 2, EuropeanStyle 1 of cabinet/DateStamps.h); 0 until
  // it has been set. Stored without a check.
  int16_t GetDateStyle() const { return dateStyle_; }
  void SetDateStyle(int16_t style) { dateStyle_ = style; }

  // Both directories are stored through ValidateDirectory and given with a trailing backslash.
  void SetCabinetDirectory(const std::string& path);
  std::string GetCabinetDirectory() const;
  void SetTargetDirectory(const std::string& path);
  // Validates the stored target directory again, keeps and returns the result.
  std::string GetTargetDirectory();
  // The stored target directory when it no longer exists, with its fallback; nothing while it
  // is usable. Looks only: the stored value stays until GetTargetDirectory() takes the fallback.
  std::optional<VanishedTarget> VanishedTargetDirectory() const;
  // The target directory as last stored or validated, without a look at the disk: for the
  // steps of an operation that validated it once at its start.
  const std::string& StoredTargetDirectory() const { return targetDirectory_; }
  // Told the target directory whenever its value changes: when it is set, and when a directory
  // that has gone is replaced by its fallback on the way to a copy, a move or an export. The
  // frame shows it in TargetDirectoryBox, so the box always names the directory really used.
  void SetTargetDirectoryWatcher(std::function<void(const std::string& directory)> watcher);  // empty: none

  // A directory named at the start (quire DIR): when the cabinet directory of the settings
  // holds no index and this one (or the directory above it) does, the frame's start takes it
  // as the cabinet without the prompt. Taken once.
  void OfferCabinet(const std::string& dir) { offeredCabinet_ = dir; }
  std::string TakeOfferedCabinet() { return std::exchange(offeredCabinet_, std::string()); }

  // The message file the next viewer shows: stored unchanged, taken once.
  void SetViewFileName(const std::string& path) { viewFileName_ = path; }
  std::string TakeViewFileName();

  // The progress box every long operation of the run shows (the frame's CrierForm); a hidden
  // one until a box is set.
  platform::ProgressBox& Progress() const { return progress_ ? *progress_ : hiddenProgress_; }
  void SetProgressBox(platform::ProgressBox* box) { progress_ = box; }  // nullptr: a hidden box

  // The message boxes of the run: the frame's Qt boxes, a command's boxes on standard error,
  // a test's scripted ones; boxes that only collect the texts until others are set.
  platform::MessageBoxes& Boxes() const { return boxes_ ? *boxes_ : collectedBoxes_; }
  void SetMessageBoxes(platform::MessageBoxes* boxes) { boxes_ = boxes; }  // nullptr: collecting boxes

  // The printer in force for the prints that ask no print dialog: a fresh surface for each
  // job, nullptr or no factory when there is no printer.
  using PrinterFactory = std::function<std::unique_ptr<platform::PrinterSurface>()>;
  const PrinterFactory& Printers() const { return printers_; }
  void SetPrinterFactory(PrinterFactory factory) { printers_ = std::move(factory); }  // empty: no printer

  // The window's turn in the long loops of the run (the frame processes pending events); the
  // loops below a run are given Turn() as an argument. None until a hook is set.
  const platform::EventTurn& Turn() const { return eventTurn_; }
  void SetEventTurnHook(platform::EventTurn hook) { eventTurn_ = std::move(hook); }  // empty: none
  void DoEvents() const { platform::GiveTurn(eventTurn_); }

  // Told true when a print job starts and false when it ends (also when the printer fails):
  // the frame shows the hourglass for the time of the job.
  // At most this many threads for the run's batches of file reads (the scan, the text search,
  // the sort of what they found, the lines of quire list); 0, the default, leaves the choice to
  // the machine (platform::ReadThreadsFor).
  unsigned ReadThreadsCap() const { return readThreadsCap_; }
  void SetReadThreadsCap(unsigned cap) { readThreadsCap_ = cap; }

  using PrintBusyHook = std::function<void(bool busy)>;
  const PrintBusyHook& PrintBusy() const { return printBusy_; }
  void SetPrintBusyHook(PrintBusyHook hook) { printBusy_ = std::move(hook); }  // empty: none

  // The support contact that the about box and the message of an unexpected copy or move
  // failure name. The frame installs a source (the setting "SupportAddress", read each time,
  // so an edited address shows without a restart); no source or an empty answer gives
  // kDefaultSupportAddress.
  void SetSupportAddressSource(std::function<std::string()> source) { supportSource_ = std::move(source); }
  std::string SupportAddress() const;

 private:
  void StoreTargetDirectory(const std::string& directory);

  platform::DriveTable drives_;
  int16_t dateStyle_ = 0;
  unsigned readThreadsCap_ = 0;
  std::string cabinetDirectory_;
  std::string targetDirectory_;
  std::string viewFileName_;
  std::string offeredCabinet_;
  std::function<void(const std::string&)> targetWatcher_;
  platform::ProgressBox* progress_ = nullptr;
  mutable platform::HiddenProgressBox hiddenProgress_;
  platform::MessageBoxes* boxes_ = nullptr;
  mutable platform::CollectingMessageBoxes collectedBoxes_;
  PrinterFactory printers_;
  PrintBusyHook printBusy_;
  platform::EventTurn eventTurn_;
  std::function<std::string()> supportSource_;
};
