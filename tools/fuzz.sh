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
declare -A source=([load_message]=LoadMessage [cabinet_index]=CabinetIndex [settings]=Settings [dates]=Dates [drives]=Drives)
declare -A seeds=([load_message]=message [cabinet_index]=cabinet [settings]=settings [dates]=dates [drives]=drives)
declare -A maxlen=([load_message]=70000 [cabinet_index]=70000 [settings]=8192 [dates]=64 [drives]=512)
core_sources=$(ls src/platform/*.cpp src/util/*.cpp src/cabinet/*.cpp src/filelist/*.cpp src/viewer/*.cpp \
  | grep -Ev '/(Qt[^/]*|[^/]*Form)\.cpp$')
flags=(-std=c++20 -g -O1 -Isrc -Itests -fno-omit-frame-pointer)
mkdir -p "$out"
clang++ "${flags[@]}" -o "$out/make_fuzz_seeds" fuzz/MakeFuzzSeeds.cpp tests/support/MessageFileWriter.cpp \
  tests/support/SampleMessages.cpp
"$out/make_fuzz_seeds" "$out/seeds"
for target in "${targets[@]}"; do
  clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -o "$out/fuzz_$target" "fuzz/Fuzz${source[$target]}.cpp" \
    tests/support/FakeFileListView.cpp $core_sources
  mkdir -p "$out/corpus/$target" "$out/crashes/$target"
  cp -n "$out/seeds/${seeds[$target]}/"* "$out/corpus/$target/" 2>/dev/null || true
  [ -d "fuzz/regressions/${seeds[$target]}" ] && cp -n "fuzz/regressions/${seeds[$target]}/"* "$out/corpus/$target/" 2>/dev/null || true
  echo "== $target: $seconds s"
  # Parallel workers write their logs into the current directory: keep them in build-fuzz.
  (cd "$out" && "./fuzz_$target" "corpus/$target" -max_total_time="$seconds" -max_len="${maxlen[$target]}" -timeout=10 \
    -jobs="${FUZZ_JOBS:-1}" -workers="${FUZZ_JOBS:-1}" -artifact_prefix="crashes/$target/" -print_final_stats=1 \
    2>&1 | tee "fuzz_$target.log" | grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE|==[0-9]+==ERROR)|SUMMARY' || true)
done
