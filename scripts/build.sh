#!/usr/bin/env bash
# Configures build/ and builds the given targets, or everything (plug-ins, tools, tests,
# benchmarks) when none are given.
#   bash scripts/build.sh                   everything
#   bash scripts/build.sh --shipped         what main.sh installs and runs: the plug-ins and tolvane
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TOLVANE_BUILD_DIR:-build}"
targets=()
for argument in "$@"; do
    case "$argument" in
        --shipped) targets+=(Tolvane_VST3 Tolvane_LV2 Tolvane_Standalone tolvane) ;;
        *) targets+=("$argument") ;;
    esac
done

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${TOLVANE_BUILD_TYPE:-Release}"
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build_dir" --parallel "${TOLVANE_JOBS:-$(nproc)}"
else
    cmake --build "$build_dir" --parallel "${TOLVANE_JOBS:-$(nproc)}" --target "${targets[@]}"
fi
