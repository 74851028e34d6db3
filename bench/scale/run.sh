#!/bin/sh
# Many tutor sessions on one machine: builds tutor and the benchmark
# (Release, in build-bench) and runs it; arguments go to the benchmark
# (--sessions 20,100,300 --seconds 30 --threads 4 --no-floor). JOBS=n limits
# the build.
set -e
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -DVX_BENCH=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"${JOBS:-$(nproc)}" --target tutor scale_bench >/dev/null
exec build-bench/bench/scale/scale_bench build-bench/shell/tutor "$@"
