#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each in turn to FUZZ_RUNS executions
# (default 10^7), spread over FUZZ_CORES parallel workers (default: every core), and prints
# per target the executions (the sum of every worker's own count), the seconds and the
# workers.
#   tools/fuzz.sh [TARGET...]     targets: load_message cabinet_index settings mail_writer
#                                 dates drives (default: all)
#   FUZZ_RUNS=N                   executions per target
#   FUZZ_CORES=N                  workers per target (the cores the whole run may use)
#   FUZZ_MAX_SECONDS=S            stops each target after S seconds, even short of FUZZ_RUNS
#   FUZZ_SECONDS=S                runs each target for S seconds instead, with no goal
#   FUZZ_BUILD=DIR                the build directory (default build-fuzz, the fuzz preset)
# The status is 1 when a target crashed, leaked, timed out or stayed short of FUZZ_RUNS.
# Length control stays off (-len_control=0), and the seeds include bodies past the 30,000
# bytes a message keeps in memory, so the overflow path is fuzzed from the first input on.
# Crashing inputs land in $FUZZ_BUILD/crashes/<target>/; keep each as a regression input in
# fuzz/regressions/<corpus>/, where every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${FUZZ_BUILD:-build-fuzz}")
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load_message cabinet_index settings mail_writer dates drives)
declare -A seeds=([load_message]=message [cabinet_index]=cabinet [settings]=settings [mail_writer]=message
                  [dates]=dates [drives]=drives)
# The mail writer's time grows with the text it renders (inputs of up to 70,000 bytes give
# 300 a second): its own limits (998-octet lines, quoted-printable) lie well inside 8 KB,
# and the readers' overflow past 30,000 bytes is fuzzed by load_message.
declare -A maxlen=([load_message]=70000 [cabinet_index]=70000 [settings]=8192 [mail_writer]=8192 [dates]=64
                   [drives]=512)
runs=${FUZZ_RUNS:-10000000}
cores=${FUZZ_CORES:-$(nproc)}
seconds=${FUZZ_SECONDS:-}
# An allocation's report keeps its nearest frames: the full depth costs a tenth of the time.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8}

if [ "$out" = "$(realpath -m build-fuzz)" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${JOBS:-$cores}"
else
  cmake --build "$out" -j "${JOBS:-$cores}"
fi
rm -rf "$out/seeds"
"$out/make_fuzz_seeds" "$out/seeds"

prepare() {
  mkdir -p "$out/corpus/$1" "$out/crashes/$1"
  cp -n "$out/seeds/${seeds[$1]}/"* "$out/corpus/$1/" 2>/dev/null || true
  cp -n "fuzz/regressions/${seeds[$1]}/"* "$out/corpus/$1/" 2>/dev/null || true
  rm -rf "$out/logs/$1"
  mkdir -p "$out/logs/$1"
}

# Every worker shares the target's corpus and writes its own log, fuzz-N.log, with its own
# final count of executed inputs. A round ends when every worker has done its share.
run_round() {
  local target=$1 share=$2 dir=$3 limit
  if [ -n "$seconds" ]; then limit=(-max_total_time="$seconds")
  else limit=(-runs="$share" ${FUZZ_MAX_SECONDS:+-max_total_time=$FUZZ_MAX_SECONDS}); fi
  mkdir -p "$dir"
  (cd "$dir" && "$out/fuzz_$target" "$out/corpus/$target" "${limit[@]}" -jobs="$cores" -workers="$cores" \
     -max_len="${maxlen[$target]}" -len_control=0 -timeout=10 -artifact_prefix="$out/crashes/$target/" \
     -print_final_stats=1 >libfuzzer.log 2>&1) || true
}

executed_in() { cat "$1"/round-*/fuzz-*.log 2>/dev/null | awk '/^stat::number_of_executed_units/ {n += $2} END {print n + 0}'; }

faults_in() {
  grep -h -E '^==[0-9]+==(ERROR|WARNING)|^SUMMARY|ALARM: working on the last Unit|Test unit written' \
    "$1"/round-*/fuzz-*.log
}

# Runs rounds until the workers' counts add up to the goal (a worker that stops early, at
# its time limit or by a fault, leaves its share to the next round); prints the figures and
# fails when a worker found a fault or the goal was missed.
run_target() {
  local target=$1 logs="$out/logs/$1" start executed=0 before round=0
  start=$(date +%s)
  while :; do
    round=$((round + 1))
    before=$executed
    run_round "$target" $(( (runs - executed + cores - 1) / cores )) "$logs/round-$round"
    executed=$(executed_in "$logs")
    [ -z "$seconds" ] && [ -z "${FUZZ_MAX_SECONDS:-}" ] && [ "$executed" -lt "$runs" ] && [ "$executed" -gt "$before" ] &&
      ! faults_in "$logs" >/dev/null || break
  done
  echo "== $target: $executed executions in $(( $(date +%s) - start )) s, $cores workers, $round round(s)"
  if faults_in "$logs"; then
    echo "   $target: a fault; the input is in $out/crashes/$target/, the logs in $logs/"
    return 1
  fi
  if [ -z "$seconds" ] && [ "$executed" -lt "$runs" ]; then
    echo "   $target: short of $runs executions"
    return 1
  fi
}

failed=0
for target in "${targets[@]}"; do
  prepare "$target"
  run_target "$target" || failed=1
done
exit $failed
