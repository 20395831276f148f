#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tools, tests, benchmarks) in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TOLVANE_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${TOLVANE_BUILD_TYPE:-Release}" "$@"
cmake --build "$build_dir" --parallel "${TOLVANE_JOBS:-$(nproc)}"
