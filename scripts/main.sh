#!/usr/bin/env bash
# One command for a fresh machine: install packages, build, install the plug-ins and
# the tolvane command, then show what the effect does: generate a stereo demo file with
# a wide low end and a wide top, render it, and print the summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh --shipped
bash scripts/install-plugins.sh

build_dir="${TOLVANE_BUILD_DIR:-build}"
tool="$build_dir/tools/render/tolvane"
mkdir -p "$HOME/.local/bin"
install -m 755 "$tool" "$HOME/.local/bin/tolvane"
echo "main: installed tolvane into $HOME/.local/bin"

demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
"$tool" demo "$demo_dir/tolvane-demo.wav" --overwrite
"$tool" render "$demo_dir/tolvane-demo.wav" -o "$demo_dir/tolvane-demo-mono.wav" --overwrite
