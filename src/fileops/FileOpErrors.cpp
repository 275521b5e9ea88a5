/*
 * Picks the message for a failed copy or move by the error's number. Numbers without a text of
 * their own fall to the default, which puts the system's description in front of the request to
 * contact support.
 */
#include "fileops/FileOpErrors.h"

std::string TransferFailureText(const platform::FileError& error, TransferKind kind,
                                const std::string& supportAddress) {
  switch (error.Number()) {
    case platform::ERR_DISK_FULL:
      return "Your disk is full -- Please put in another and choose 'copy selected files' to complete your copying.";
    case platform::ERR_PERMISSION_DENIED:
      // A copy only reads its source, so write protection matters at the target; a move also takes
      // the file away from the source.
      if (kind == TransferKind::Copy)
        return "Access to that drive or other device is not available.  Check to see if the target disk or file is "
               "write protected.";
      return "Access to that drive or other device is not available.  Check to see if the source or target disk, or "
             "perhaps an individual file, is write protected.";
    case platform::ERR_DEVICE_UNAVAILABLE:
      return "Device is unavailable for some reason.  Is your diskette loaded properly?";
    default:
      return std::string(error.what()) + " -- Please contact Velk Ltd. at " + supportAddress +
             " if there seems to be a bug.  Thanks.";
  }
}


