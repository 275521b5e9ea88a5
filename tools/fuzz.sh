#!/usr/bin/env bash
# Builds the libFuzzer target for the message readers with clang and runs it.
#   tools/fuzz.sh [SECONDS]    (default 120; FUZZ_JOBS parallel workers, default 1)
# Crashing inputs land in build-fuzz/crashes/; keep each as a regression fixture.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-120}}
out=build-fuzz
mkdir -p "$out/corpus" "$out/crashes"
# The fuzz preset (CMakePresets.json) builds the targets with clang into build-fuzz.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
"$out/make_fuzz_seeds" "$out/corpus"
# Parallel workers write their logs into the current directory: keep them in build-fuzz.
cd "$out"
./fuzz_load_message corpus -max_total_time="$seconds" -max_len=70000 -timeout=10 \
  -jobs="${FUZZ_JOBS:-1}" -workers="${FUZZ_JOBS:-1}" -artifact_prefix=crashes/ -print_final_stats=1
