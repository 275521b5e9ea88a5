#!/usr/bin/env bash
# Starts Quire on the demo cabinet with settings and temporary files kept under BUILD/demo.
set -euo pipefail
build=${1:-build}
demo="$(cd "$build" && pwd)/demo"
export QUIRE_DRIVES="C=$demo/drive"
export QUIRE_WINDIR="$demo/windows"
export QUIRE_PROGDIR="$demo/program"
# A first run points the settings at the demo cabinet so the cabinet prompt does not appear.
ini="$QUIRE_WINDIR/Quire20.ini"
if [ ! -f "$ini" ]; then
  printf '[Quire20]\r\nversion=2.0\r\nLastDir=C:\\CSERVE\\FCABINET\\\r\nLastTargetDir=C:\\EXPORT\\\r\nCabinetDir=C:\\CSERVE\\FCABINET\\\r\nSortOn = 1\r\nSortPriority=1\r\nDateStyle=2\r\n' > "$ini"
fi
mkdir -p "$demo/drive/EXPORT"
exec "$build/quire" "$@"
