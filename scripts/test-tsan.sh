#!/usr/bin/env bash
# Builds the tests that cross threads with the thread sanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TOLVANE_TSAN_BUILD_DIR:-build-tsan}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVANE_TSAN=ON -DTOLVANE_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build_dir" --parallel "${TOLVANE_JOBS:-$(nproc)}" \
    --target tolvane_core_tests tolvane_analysis_tests tolvane_bridge_tests

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/tsan.supp ${TSAN_OPTIONS:-}"
"$build_dir/tests/tolvane_core_tests" --gtest_filter='Concurrency.*'
"$build_dir/tests/tolvane_analysis_tests" --gtest_filter='*Thread*'
"$build_dir/tests/tolvane_bridge_tests" --gtest_filter='ParameterBridge.ValuesAutomatedOnAnotherThread*:ParameterBridge.QueueOverflow*:ParameterBridge.AModelDestroyedWhileEvents*:StateBridge.AGuardedHandleMayDie*:StateBridge.RemovalOffTheMessageThread*:AnalysisBridge.TapChannelCount*'
