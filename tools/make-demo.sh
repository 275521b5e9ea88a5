#!/usr/bin/env bash
# Generates the demo cabinet under BUILD/demo (a fresh copy every time).
set -euo pipefail
build=${1:-build}
demo="$(cd "$build" && pwd)/demo"
rm -rf "$demo/drive"
mkdir -p "$demo/drive" "$demo/windows" "$demo/program"
"$build/make_demo_cabinet" "$demo/drive"
