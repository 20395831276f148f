#!/usr/bin/env bash
# Builds every test with the address and undefined-behaviour sanitizers and runs them all:
# the processor, the editor, the plug-in binaries in the test host and the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TOLVANE_ASAN_BUILD_DIR:-build-asan}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DTOLVANE_ASAN=ON -DTOLVANE_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build_dir" --parallel "${TOLVANE_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp ${LSAN_OPTIONS:-}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "${TOLVANE_JOBS:-$(nproc)}"
