#!/usr/bin/env bash
# Process start to first window mapped, and resident memory after 3 idle seconds: the
# launcher beside a plain Qt Widgets program with the same texts and images in a window of
# the same size, alternately, in one run on one Xvfb display.
# Usage: bench/startup-figures.sh [build folder with VORLANE_BENCH=ON] [runs]
set -euo pipefail
build=${1:-build/bench}
runs=${2:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
command -v Xvfb >/dev/null || { echo "missing Xvfb (package xvfb)" >&2; exit 2; }
# Xvfb picks a display no other server holds and names it once it is ready.
named=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$named" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 300); do [ -s "$named" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$named")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d)
rm -f "$named"
watch="$build/bench/startup_watch"
# The launcher keeps its settings beside itself: a copy in a fresh folder starts as new.
program=$(mktemp -d)
cp "$build/launcher/app/Vorlane" "$program/"
for round in 1 2; do
    echo "round $round"
    printf '  Vorlane: '; "$watch" "$runs" 3 "$program/Vorlane"
    printf '  plain Qt: '; "$watch" "$runs" 3 "$build/bench/plain_window" "$here/skin/launcher/image"
done
rm -rf "$program"
