#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each in turn.
#   tools/fuzz.sh [SECONDS [TARGET...]]   (SECONDS per target, default 120; FUZZ_JOBS
#   parallel workers, default 1). Targets: load_message cabinet_index settings dates drives.
# Crashing inputs land in build-fuzz/crashes/<target>/; keep each as a regression input in
# fuzz/regressions/<corpus>/, where every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-120}}
shift || true
out=build-fuzz
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load_message cabinet_index settings dates drives)
declare -A seeds=([load_message]=message [cabinet_index]=cabinet [settings]=settings [dates]=dates [drives]=drives)
declare -A maxlen=([load_message]=70000 [cabinet_index]=70000 [settings]=8192 [dates]=64 [drives]=512)
# The fuzz preset (CMakePresets.json) builds the targets with clang into build-fuzz.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
rm -rf "$out/seeds"
"$out/make_fuzz_seeds" "$out/seeds"
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target" "$out/crashes/$target"
  cp -n "$out/seeds/${seeds[$target]}/"* "$out/corpus/$target/" 2>/dev/null || true
  cp -n "fuzz/regressions/${seeds[$target]}/"* "$out/corpus/$target/" 2>/dev/null || true
  echo "== $target: $seconds s"
  # Parallel workers write their logs into the current directory: keep them in build-fuzz.
  (cd "$out" && "./fuzz_$target" "corpus/$target" -max_total_time="$seconds" -max_len="${maxlen[$target]}" -timeout=10 \
    -jobs="${FUZZ_JOBS:-1}" -workers="${FUZZ_JOBS:-1}" -artifact_prefix="crashes/$target/" -print_final_stats=1 \
    2>&1 | tee "fuzz_$target.log" | grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR)|SUMMARY' || true)
done
