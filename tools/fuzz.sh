#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each in turn.
#   tools/fuzz.sh [SECONDS [TARGET...]]   (SECONDS per target, default 120; FUZZ_JOBS
#   parallel workers, default 1). Targets: load_message cabinet_index settings mail_writer
#   dates drives.
#   FUZZ_RUNS=N tools/fuzz.sh             runs every target to N executions instead (make
#   fuzz-long: 10^7 each), all targets at once, and prints executions and time per target;
#   FUZZ_MAX_SECONDS=S stops each earlier, after S seconds.
# Length control stays off (-len_control=0), and the seeds include bodies past the 30,000
# bytes a message keeps in memory, so the overflow path is fuzzed from the first input on.
# Crashing inputs land in build-fuzz/crashes/<target>/; keep each as a regression input in
# fuzz/regressions/<corpus>/, where every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-120}}
shift || true
out=build-fuzz
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load_message cabinet_index settings mail_writer dates drives)
declare -A seeds=([load_message]=message [cabinet_index]=cabinet [settings]=settings [mail_writer]=message
                  [dates]=dates [drives]=drives)
declare -A maxlen=([load_message]=70000 [cabinet_index]=70000 [settings]=8192 [mail_writer]=70000 [dates]=64
                   [drives]=512)
runs=${FUZZ_RUNS:-}
# The fuzz preset (CMakePresets.json) builds the targets with clang into build-fuzz.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
rm -rf "$out/seeds"
"$out/make_fuzz_seeds" "$out/seeds"
prepare() {
  mkdir -p "$out/corpus/$1" "$out/crashes/$1"
  cp -n "$out/seeds/${seeds[$1]}/"* "$out/corpus/$1/" 2>/dev/null || true
  cp -n "fuzz/regressions/${seeds[$1]}/"* "$out/corpus/$1/" 2>/dev/null || true
}
common() { echo -max_len="${maxlen[$1]}" -len_control=0 -timeout=10 -artifact_prefix="crashes/$1/" -print_final_stats=1; }

if [ -n "$runs" ]; then
  # Every target in a process of its own, all at once, each to $runs executions.
  pids=()
  for target in "${targets[@]}"; do
    prepare "$target"
    (cd "$out" && start=$(date +%s) && ./"fuzz_$target" "corpus/$target" -runs="$runs" \
       ${FUZZ_MAX_SECONDS:+-max_total_time=$FUZZ_MAX_SECONDS} $(common "$target") \
       >"fuzz_$target.log" 2>&1; status=$?; echo "$(( $(date +%s) - start ))" >"fuzz_$target.seconds"; exit $status) &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  for target in "${targets[@]}"; do
    executed=$(grep -m1 '^stat::number_of_executed_units' "$out/fuzz_$target.log" | awk '{print $2}')
    echo "== $target: ${executed:-?} executions in $(cat "$out/fuzz_$target.seconds") s"
    grep -E '^==[0-9]+==ERROR|SUMMARY' "$out/fuzz_$target.log" && failed=1
  done
  exit $failed
fi

for target in "${targets[@]}"; do
  prepare "$target"
  echo "== $target: $seconds s"
  # Parallel workers write their logs into the current directory: keep them in build-fuzz.
  (cd "$out" && "./fuzz_$target" "corpus/$target" -max_total_time="$seconds" $(common "$target") \
    -jobs="${FUZZ_JOBS:-1}" -workers="${FUZZ_JOBS:-1}" \
    2>&1 | tee "fuzz_$target.log" | grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR)|SUMMARY' || true)
done
