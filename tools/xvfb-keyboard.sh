#!/usr/bin/env bash
# Drives the message box with the keyboard on a real X display (Xvfb): Enter, Escape and a
# Tab walk, saving a screenshot of the screen after each step and checking each answer.
# Needs the Debian packages xvfb, xdotool and imagemagick (for `import`).
# Usage: tools/xvfb-keyboard.sh <build folder> <output folder>
set -euo pipefail
build=${1:-build/release}
out=${2:-ui-keyboard-x11}
shots="$build/tools/ui-shots/ui-shots"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (packages: xvfb xdotool imagemagick)" >&2; exit 2; }
done
mkdir -p "$out"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

failures=0
step() {  # step <name> <keys...>: presses the keys in turn, with a screenshot after each
    local name=$1; shift
    local n=0
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3  # the screenshot waits for the repaint; no answer is checked by time
        n=$((n + 1))
        import -window root "$out/$name-$n-$key.png"
    done
}
# run <name> <expected result> <message options...> -- <keys...>
run() {
    local name=$1 expected=$2; shift 2
    local options=() keys=()
    while [ "$1" != "--" ]; do options+=("$1"); shift; done; shift
    keys=("$@")
    "$shots" --message "${options[@]}" >"$out/$name.txt" &
    local program=$!
    window=$(xdotool search --sync --onlyvisible --class ui-shots | head -1)
    xdotool windowfocus --sync "$window"
    sleep 0.3
    import -window root "$out/$name-0-shown.png"
    step "$name" "${keys[@]}"
    wait "$program"
    local got; got=$(cat "$out/$name.txt")
    if [ "$got" = "result $expected" ]; then
        echo "ok   $name: $got"
    else
        echo "FAIL $name: expected result $expected, got '$got'"; failures=$((failures + 1))
    fi
}

run enter 1 "继续吗?" --cancel -- Return
run escape-cancel 2 "继续吗?" --cancel -- Escape
run escape-close 8 "失败" -- Escape
run tab-walk 2 "继续吗? Tab walks OK, Cancel and the close button" --cancel -- Tab Tab Tab Tab Tab space
run long-text 1 "$(printf '登录失败: 代理服务器返回了一个网页 %.0s' $(seq 40))" -- Return
run two-lines 1 $'第一行错误\n第二行原因' -- Return
echo "screenshots in $out"
exit "$failures"
