#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time from
# its committed seeds: tests/fuzz/run.sh [BUILD_DIR]  (default build-fuzz).
# FUZZ_SECONDS (default 30) bounds each target. New inputs go to a scratch
# corpus, never into the repository; a crash leaves its input as
# BUILD_DIR/artifacts/<target>-crash-... and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNEL_FUZZ=ON -DTARNEL_TESTS=OFF
cmake --build "$build" -j"$jobs" --target fuzzers

artifacts="$build/artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=()
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  exe="$build/tests/fuzz/$target"
  [ -x "$exe" ] || continue
  mkdir -p "$scratch/$target"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
  [ -f "tests/fuzz/$target.dict" ] && args+=(-dict="tests/fuzz/$target.dict")
  # Per-target options, one per line (a larger -max_len for documents).
  [ -f "tests/fuzz/$target.args" ] && mapfile -t -O "${#args[@]}" args < "tests/fuzz/$target.args"
  echo "== $target ($seconds s)"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "$exe" "${args[@]}" "$scratch/$target" "$seeds" </dev/null 2>"$scratch/$target.log"; then
    tail -n 60 "$scratch/$target.log"
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$scratch/$target.log" || true
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: crashes in ${failed[*]} (inputs under $artifacts)" >&2
  exit 1
fi
echo "fuzz: no crash"
