#!/bin/bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) and runs each
# over a copy of its corpus: `fuzz/run.sh [seconds per target] [build dir]`.
# Extra libFuzzer flags come from FUZZ_FLAGS (e.g. "-runs=1000000 -jobs=4").
# The inputs that crash a target (and its log) are kept in
# <build dir>/artifacts/<target>/, named by the run, to reproduce with
# `<build dir>/fuzz_<target> <file>`; the working copies of the corpora go.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
build=${2:-build-fuzz}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$work/$name" "$build/artifacts/$name"
  artifacts=$(cd "$build/artifacts/$name" && pwd)
  cp "$corpus"* "$work/$name/" 2>/dev/null || true
  echo "=== fuzz_$name: ${seconds}s"
  # -rss_limit_mb and -malloc_limit_mb make any unbounded allocation a failure.
  if ! "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
       -max_len=65536 -artifact_prefix="$artifacts/" ${FUZZ_FLAGS:-} "$work/$name" 2>"$work/$name.log"; then
    tail -n 60 "$work/$name.log"
    cp "$work/$name.log" "$artifacts/fuzz_$name.log"
    echo "kept in $artifacts:" $(ls "$artifacts")
    failed=$((failed + 1))
  else
    grep -E '^Done' "$work/$name.log" | tail -n 1 || true
    passed=$((passed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
