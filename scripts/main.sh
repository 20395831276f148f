#!/usr/bin/env bash
# One command for a fresh machine: install packages, build, install the plug-ins,
# then load the installed plug-ins in the test host and show what a host sees.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
bash scripts/install-plugins.sh

host="${TOLVANE_BUILD_DIR:-build}/tools/host/tolvane-host_artefacts/${TOLVANE_BUILD_TYPE:-Release}/tolvane-host"
for plugin in "$HOME/.vst3/Tolvane.vst3" "$HOME/.lv2/Tolvane.lv2"; do
    echo "== $plugin"
    "$host" "$plugin" --info --params
done
