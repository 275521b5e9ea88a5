/*
 * Keeps one process-wide font, built with its defaults on first use.
 */
#include "platform/PrinterSurface.h"

namespace platform {

PrinterFont& CurrentPrinterFont() {
  static PrinterFont font;
  return font;
}

}  // namespace platform
