#!/usr/bin/env bash
# Fuzzes one reader of outside input, or all of them at once:
#   fuzz/run.sh TARGET SECONDS      e.g. fuzz/run.sh probe-output 600
#   fuzz/run.sh all SECONDS         one process per harness, side by side
#   fuzz/run.sh list
# Builds the fuzzing tree first when needed (clang-16, TALVO_FUZZ=ON, in
# $TALVO_FUZZ_BUILD_DIR, by default build-fuzz/, with $TALVO_FUZZ_JOBS jobs,
# by default 4; TALVO_FUZZ_SKIP_BUILD=1 runs what is built). Each process may
# take $TALVO_FUZZ_RSS_MB megabytes (by default 2048) and each input
# $TALVO_FUZZ_TIMEOUT seconds (by default 10). The seeds and regression
# inputs in fuzz/corpus/TARGET are read, never written: what the fuzzer finds
# goes to $TALVO_FUZZ_BUILD_DIR/corpus/TARGET, crashes to
# .../artifacts/TARGET/, where each is minimised; with "all", each harness
# writes its output to .../logs/TARGET.log. Once a crash is fixed, its
# minimised input goes into fuzz/corpus/TARGET/ as a "regression-..." file
# (and into a test). A finding (crash, leak, timeout, out of memory) fails
# the run, and the path of its input is printed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${TALVO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${TALVO_FUZZ_JOBS:-4}"
rss="${TALVO_FUZZ_RSS_MB:-2048}"
timeout="${TALVO_FUZZ_TIMEOUT:-10}"

targets() {
  sed -n 's/^talvo_add_fuzzer(\([a-z0-9-]*\) .*/\1/p' "$here/CMakeLists.txt"
}

usage() {
  echo "usage: $0 TARGET|all SECONDS, or $0 list; targets:" $(targets) >&2
  exit 2
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
  targets
  exit 0
fi
[ $# -eq 2 ] || usage
target="$1"
seconds="$2"
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
if [ "$target" != all ] && ! targets | grep -qx "$target"; then
  usage
fi

build_tree() {
  # TALVO_FUZZ_SKIP_BUILD=1 runs what is built (while another build runs).
  if [ "${TALVO_FUZZ_SKIP_BUILD:-0}" = 1 ]; then
    return 0
  fi
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTALVO_FUZZ=ON >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target "$@"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)"
  export ASAN_SYMBOLIZER_PATH
fi

run_one() {
  local name="$1"
  local program="$build/fuzz/fuzz-$name"
  local work="$build/corpus/$name"
  local artifacts="$build/artifacts/$name"
  local dictionary=()
  mkdir -p "$work" "$artifacts"
  [ -f "$here/dictionaries/$name.dict" ] && dictionary=(-dict="$here/dictionaries/$name.dict")
  echo "== $name: fuzzing for $seconds s"
  # Findings of earlier runs stay where they are; only this run's count.
  local before
  before="$(ls "$artifacts")"
  local status=0
  "$program" "${dictionary[@]}" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss" -max_len=32768 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$here/corpus/$name" || status=$?
  echo "== $name: CPU time of this run (user, system):"
  times
  local found=0
  for crash in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    [ -f "$crash" ] || continue
    case "$crash" in *.minimised) continue ;; esac
    grep -qxF "$(basename "$crash")" <<<"$before" && continue
    found=1
    [ -f "$crash.minimised" ] && continue
    echo "== $name: minimising $crash"
    "$program" -minimize_crash=1 -runs=20000 -timeout="$timeout" -rss_limit_mb="$rss" \
      -exact_artifact_path="$crash.minimised" "$crash" \
      >/dev/null 2>&1 || true
    [ -f "$crash.minimised" ] || cp "$crash" "$crash.minimised"
  done
  if [ "$found" -eq 1 ] || [ "$status" -ne 0 ]; then
    echo "== $name: findings in $artifacts (the .minimised files are the inputs to keep):" >&2
    for crash in "$artifacts"/*.minimised; do
      [ -f "$crash" ] && ! grep -qxF "$(basename "$crash")" <<<"$before" && echo "   $crash" >&2
    done
    return 1
  fi
}

if [ "$target" = all ]; then
  mapfile -t names < <(targets)
  build_tree fuzzers
  logs="$build/logs"
  mkdir -p "$logs"
  pids=()
  for name in "${names[@]}"; do
    run_one "$name" >"$logs/$name.log" 2>&1 &
    pids+=($!)
  done
  failed=()
  for index in "${!names[@]}"; do
    name="${names[$index]}"
    if wait "${pids[$index]}"; then
      echo "== $name: $(grep -o 'cov: [0-9]* ft: [0-9]*' "$logs/$name.log" | tail -1)," \
        "$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log") runs"
    else
      failed+=("$name")
      echo "== $name failed; the end of $logs/$name.log:" >&2
      tail -n 40 "$logs/$name.log" >&2
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]}" >&2
    exit 1
  fi
else
  build_tree "fuzz-$target"
  run_one "$target"
fi
