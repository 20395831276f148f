#!/usr/bin/env bash
# Copies the built plug-ins into the user's plug-in folders (~/.vst3, ~/.lv2) and the
# standalone app into ~/.local/bin. The bundles carry the user manual; the app's copy goes
# to ~/.local/share/doc/tolvane/manual, where the app looks for it.
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts="${TOLVANE_BUILD_DIR:-build}/source/Tolvane_artefacts/${TOLVANE_BUILD_TYPE:-Release}"

install_bundle() {
    local source="$1" destination_dir="$2"
    mkdir -p "$destination_dir"
    local name
    name="$(basename "$source")"
    # Copy beside the old bundle first, then swap, so a host never sees half a bundle.
    rm -rf "$destination_dir/.$name.new"
    cp -R "$source" "$destination_dir/.$name.new"
    rm -rf "$destination_dir/$name"
    mv "$destination_dir/.$name.new" "$destination_dir/$name"
    echo "installed $destination_dir/$name"
}

install_bundle "$artefacts/VST3/Tolvane.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Tolvane.lv2" "$HOME/.lv2"
mkdir -p "$HOME/.local/bin"
install -m 755 "$artefacts/Standalone/Tolvane" "$HOME/.local/bin/Tolvane"
echo "installed $HOME/.local/bin/Tolvane"
mkdir -p "$HOME/.local/share/doc/tolvane"
rm -rf "$HOME/.local/share/doc/tolvane/manual"
cp -R "$artefacts/Standalone/manual" "$HOME/.local/share/doc/tolvane/manual"
echo "installed $HOME/.local/share/doc/tolvane/manual"
