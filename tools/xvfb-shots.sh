#!/usr/bin/env bash
# Shows the windows as real X11 windows on a virtual display (Xvfb) and saves their
# screenshots, to check that what the offscreen tests drive also appears on X11.
# Usage: tools/xvfb-shots.sh <build folder> <output folder>
set -euo pipefail
build=${1:-build/release}
out=${2:-ui-shots-x11}
for package in xvfb xauth; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="${missing:-} $package"
done
if [ -n "${missing:-}" ]; then
    sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get install -y -q --no-install-recommends $missing </dev/null
fi
export XDG_RUNTIME_DIR=$(mktemp -d)
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$build/tools/ui-shots/ui-shots" "$out"
# A dense screen: every window must fit its 960x540 work area and show its sharp artwork.
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tools/ui-shots/ui-shots" "$out/200"
