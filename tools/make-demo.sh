#!/usr/bin/env bash
# Generates the demo cabinet under BUILD/demo/drive (a fresh copy every time). The drive also
# holds the demo's Windows directory and the program's directory, so a demo run never
# touches the user's own settings.
set -euo pipefail
build=${1:-build}
demo="$(cd "$build" && pwd)/demo"
rm -rf "$demo"
mkdir -p "$demo/drive/WINDOWS" "$demo/drive/QUIRE"
"$build/make_demo_cabinet" "$demo/drive"
