#!/usr/bin/env bash
# Starts Quire on the demo cabinet: drive C: is BUILD/demo/drive, with the settings in
# C:\WINDOWS and the temporary files in C:\QUIRE. Further arguments go to quire.
set -euo pipefail
build=${1:-build}
shift || true
demo="$(cd "$build" && pwd)/demo"
export QUIRE_DRIVES="C=$demo/drive"
export QUIRE_WINDIR="$demo/drive/WINDOWS"
export QUIRE_PROGDIR="$demo/drive/QUIRE"
# The first run points the settings at the demo cabinet, so the cabinet prompt does not come up.
ini="$QUIRE_WINDIR/Quire20.ini"
if [ ! -f "$ini" ]; then
  printf '[Quire20]\r\nversion=2.0\r\nLastDir=C:\\CSERVE\\FCABINET\\\r\nLastTargetDir=C:\\EXPORT\\\r\nCabinetDir=C:\\CSERVE\\FCABINET\\\r\nSortOn = 1\r\nSortPriority=1\r\nDateStyle=2\r\n' > "$ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: starting Quire under xvfb-run (nothing will be visible)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/quire" "$@"
fi
exec "$build/quire" "$@"
