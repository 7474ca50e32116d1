#!/usr/bin/env bash
# Runs the user's journey through the real windows on a virtual X display (Xvfb): add an
# instance and pick its version, start it (the download window, the real JVM running the
# test game, the log window), rename it, start it again, delete it; a 1.21-style and a
# 1.12.2-style version added and started from Mojang's layout and from BMCLAPI's; plus the
# launch's failure and cancel paths; and the accounts: a Microsoft account signed in by device
# code, a login server's account, switching between them, a refused login asked again. The same tests as the offscreen suite, but as real X11 windows
# clicked with Qt's own input events. A screenshot of the display is saved while a game runs.
# Usage: tools/xvfb-journey.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-xvfb-journey}
for package in xvfb xauth x11-apps imagemagick; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="${missing:-} $package"
done
if [ -n "${missing:-}" ]; then
    sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends $missing </dev/null
fi
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target ui_tests >/dev/null
mkdir -p "$out"
export XDG_RUNTIME_DIR=$(mktemp -d)
export TEST_DATA_DIR=$PWD/tests/data QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$0/tests/ui_tests" --gtest_filter="LaunchThroughWindowsTest.*:AccountsThroughWindowsTest.*" &
    tests=$!
    # A picture of the whole display once the log window has come up.
    for _ in $(seq 1 600); do
        if xwininfo -root -tree 2>/dev/null | grep -q "日志"; then
            import -window root "$1/display.png" && echo "$1/display.png"
            break
        fi
        kill -0 $tests 2>/dev/null || break
        sleep 0.1
    done
    wait $tests
' "$build" "$out"
