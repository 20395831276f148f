#!/usr/bin/env bash
# Builds the tests that cross threads with the thread sanitizer and runs them: the processor's
# lifecycle and concurrency tests, and the plug-in binaries driven by tolvane-host, whose
# instances are made and destroyed on a host thread while the message thread runs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TOLVANE_TSAN_BUILD_DIR:-build-tsan}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DTOLVANE_TSAN=ON -DTOLVANE_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build_dir" --parallel "${TOLVANE_JOBS:-$(nproc)}" \
    --target tolvane_core_tests tolvane_dsp_tests tolvane_analysis_tests tolvane_bridge_tests tolvane_host_tests

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/tsan.supp ${TSAN_OPTIONS:-}"
"$build_dir/tests/tolvane_core_tests" --gtest_filter='Concurrency.*:Lifecycle.*:DamagedSession.HostValues*:MethodChange.*'
# The linear-phase filters are designed on a thread of their own and handed to the audio thread.
"$build_dir/tests/tolvane_dsp_tests" --gtest_filter='LinearPhaseProcessor.MovingTheCrossover*'
"$build_dir/tests/tolvane_analysis_tests" --gtest_filter='*Thread*'
"$build_dir/tests/tolvane_bridge_tests" --gtest_filter='ParameterBridge.ValuesAutomatedOnAnotherThread*:ParameterBridge.TheDeliveryTimer*:ParameterBridge.QueueOverflow*:ParameterBridge.AModelDestroyedWhileEvents*:StateBridge.AGuardedHandleMayDie*:StateBridge.RemovalOffTheMessageThread*:AnalysisBridge.TapChannelCount*:AnalysisBridge.ATapProxyDestroyedOff*'
# The test host is built with the sanitizer too, and loads the sanitized VST3 and LV2.
"$build_dir/tests/host/tolvane_host_tests" --gtest_filter='Formats/HostLifecycle.*'
