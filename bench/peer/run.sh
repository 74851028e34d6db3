#!/bin/sh
# tutor beside GNU Typist: builds the benchmarks (Release, in build-bench)
# and runs both programs on pseudo-terminals. GNU Typist is installed here
# when missing; nothing else needs it. JOBS=n limits the build.
set -e
cd "$(dirname "$0")/../.."
if ! command -v gtypist >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y gtypist; else sudo apt-get install -y gtypist; fi
fi
cmake -S . -B build-bench -DVX_BENCH=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"${JOBS:-$(nproc)}" --target tutor peer_bench >/dev/null
exec build-bench/bench/peer/peer_bench build-bench/shell/tutor data "$(command -v gtypist)"
