#!/usr/bin/env bash
# Drives the message box with the keyboard on a real X display (Xvfb): Enter, Escape and a
# Tab walk, saving a screenshot of the screen after each step and checking each answer.
# Then walks the launcher itself by keyboard only (settings, add with the version picker,
# start, rename, delete), once at scale 1 on 1024x768 and once at QT_SCALE_FACTOR=2 on
# 1920x1080, checking each step on disk; the exit code is the number of failures.
# Needs the Debian packages xvfb, xdotool and imagemagick (for `import`).
# Usage: tools/xvfb-keyboard.sh <build folder> <output folder>
set -euo pipefail
build=${1:-build/release}
out=${2:-ui-keyboard-x11}
shots="$build/tools/ui-shots/ui-shots"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (packages: xvfb xdotool imagemagick)" >&2; exit 2; }
done
for program in "$shots" "$build/launcher/app/Vorlane"; do
    [ -x "$program" ] || { echo "missing $program: build the release tree first" >&2; exit 2; }
done
mkdir -p "$out"

# start_xvfb <width>x<height>: starts Xvfb on a display no other server holds (Xvfb picks
# it and names it once it is ready) and sets started_display and started_pid.
start_xvfb() {
    local named
    named=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$named" 2>/dev/null &
    started_pid=$!
    for _ in $(seq 300); do [ -s "$named" ] && break; sleep 0.1; done
    started_display=":$(head -1 "$named")"
    rm -f "$named"
}
start_xvfb 1024x768
xvfb=$started_pid
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$started_display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d)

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
# The box opens with OK focused: four Tabs go round once (Cancel, close, OK) and on to Cancel.
run tab-walk 2 "继续吗? Tab walks OK, Cancel and the close button" --cancel -- Tab Tab Tab Tab space
run long-text 1 "$(printf '登录失败: 代理服务器返回了一个网页 %.0s' $(seq 40))" -- Return
run two-lines 1 $'第一行错误\n第二行原因' -- Return

# The launcher keeps its settings and instances beside its executable, so each run gets a
# copy in a folder of its own, with a version list on disk: the build's servers are not
# reachable from here, and the picker needs rows.
launcher="$build/launcher/app/Vorlane"
version_list='{"latest":{"release":"1.7.10","snapshot":"14w02a"},"versions":[
{"id":"1.7.10","type":"release"},{"id":"14w02a","type":"snapshot"},
{"id":"1.7.9","type":"release"},{"id":"1.7.8","type":"release"},
{"id":"1.7.5","type":"release"},{"id":"1.6.4","type":"release"},
{"id":"1.5.2","type":"release"},{"id":"1.0","type":"release"}]}'
# The settings file stores the player name in the launcher's own base-64 alphabet.
encoded_name() {
    python3 -c 'import base64, sys
plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
ours = "Vx7LqA2mZ0cHk9RtYe4WbN1sUfJ8pG3oDiK5vEl6gXhMrQ-yBnaT_wCjFzSdIuOP"
text = base64.b64encode(sys.argv[1].encode()).decode().rstrip("=")
print(text.translate(str.maketrans(plain, ours)))' "$1"
}
ini_value() {  # ini_value <file> <section> <key>
    awk -v section="[$2]" -v key="$3" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$1"
}

journey_pids=()
journey_folders=()
trap 'kill "$xvfb" "${journey_pids[@]}" 2>/dev/null; wait 2>/dev/null || true
      rm -rf "${journey_folders[@]}"' EXIT

# Without a window manager a new window is not given the keyboard: each wait hands it over,
# which is what a window manager would do, not a mouse action.
wait_window() {  # wait_window <title pattern>: prints the window once it is shown, focused
    local window
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | tail -1) || true
    if [ -z "$window" ]; then
        echo "FAIL $name: no window '$1' within a minute" >&2
        return 1
    fi
    xdotool windowfocus --sync "$window"
    echo "$window"
}
# The instance menu is a popup with the launcher's title, the one that is not the main window;
# `search --name` does not see its name, so every shown window is asked.
wait_menu() {  # wait_menu <main window>
    local window
    for _ in $(seq 600); do
        window=
        for candidate in $(xdotool search --onlyvisible --name '.*'); do
            [ "$candidate" != "$1" ] && [ "$(xdotool getwindowname "$candidate")" = Vorlane ] &&
                window=$candidate
        done
        if [ -n "$window" ]; then
            xdotool windowfocus --sync "$window"
            echo "$window"
            return 0
        fi
        xdotool sleep 0.1
    done
    echo "FAIL $name: the instance menu did not open" >&2
    return 1
}
# The add dialog reads the version list behind a "正在加载" window that takes the input
# until the work ends; it may have closed already when this looks.
wait_loaded() {
    timeout 10 xdotool search --sync --onlyvisible --name '^正在加载$' >/dev/null 2>&1 || true
    gone '^正在加载$' || true
}
gone() {  # gone <title pattern>: true once no such window is shown (within a minute)
    for _ in $(seq 600); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        xdotool sleep 0.1
    done
    return 1
}
journey() {  # journey <name> <screen> [scale]
    local name=$1 screen=$2 scale=${3:-1}
    local dir="$out/journey-$name" program
    program=$(mktemp -d)
    journey_folders+=("$program")
    mkdir -p "$dir" "$program/.minecraft/versions"
    cp "$launcher" "$program/"
    printf '%s\n' "$version_list" >"$program/.minecraft/versions/versions.json"
    local ini="$program/VlCfg.ini"
    # That list is in the layout of the build's own mirror, the source this journey uses;
    # its tiny game runs on the machine's own Java (its version file names none).
    printf '[VlCfg]\nDownloadSource=mirror\nJavaPath=%s\n' "$(readlink -f /usr/bin/java)" >"$ini"

    start_xvfb "$screen"
    journey_pids+=("$started_pid")
    local DISPLAY=$started_display
    (cd "$program" && QT_SCALE_FACTOR=$scale exec ./Vorlane >"$dir/launcher.txt" 2>&1) &
    journey_pids+=($!)
    local shot=0
    picture() { sleep 0.5; shot=$((shot + 1)); import -window root "$dir/$(printf %02d $shot)-$1.png"; }
    check() {  # check <step> <condition...>
        local step=$1; shift
        if "$@"; then echo "ok   $name: $step"; else
            echo "FAIL $name: $step"; failures=$((failures + 1)); fi
    }
    # type_and_confirm <title> <text> <picture name>: in the dialog of that title, replaces
    # the focused field's text and confirms with Enter, with a picture after each step.
    type_and_confirm() {
        wait_window "^$1\$" >/dev/null || return 1
        picture "$3-open"
        xdotool key ctrl+a; xdotool type --delay 30 "$2"
        picture "$3-typed"
        xdotool key Return
        gone "^$1\$" || true
    }
    local main
    main=$(wait_window '^Vorlane$') || { failures=$((failures + 1)); return; }
    picture start

    # Settings: the gear is the third stop after the two page tabs; the name field has
    # the focus when the dialog opens and Enter confirms.
    xdotool key Tab Tab Return
    type_and_confirm 设置 KbPlayer settings || { failures=$((failures + 1)); return; }
    picture settings-saved
    check "settings: player name saved" test "$(ini_value "$ini" VlCfg UserName)" = "$(encoded_name KbPlayer)"

    # Add: the focus is back on the gear; Min, Max, Close and the login status come
    # before the "+" tile.
    xdotool windowfocus --sync "$main"
    xdotool key Tab Tab Tab Tab Tab Return
    wait_window '^添加游戏实例$' >/dev/null || { failures=$((failures + 1)); return; }
    wait_loaded
    wait_window '^添加游戏实例$' >/dev/null || { failures=$((failures + 1)); return; }
    picture add-open
    xdotool type --delay 30 KbWorld
    xdotool key Tab Tab space
    wait_window '^选择版本$' >/dev/null || { failures=$((failures + 1)); return; }
    picture picker-open
    # The picker shows releases at first: the second row is 1.7.9.
    xdotool key Down Down
    picture picker-chosen
    xdotool key Return
    gone '^选择版本$' || true
    wait_window '^添加游戏实例$' >/dev/null || { failures=$((failures + 1)); return; }
    picture add-filled
    # From the version button past the loader list (its version list is off without one).
    xdotool key Tab Tab space
    gone '^添加游戏实例$' || true
    picture added
    check "add: instance KbWorld 1.7.9" test \
        "$(ini_value "$ini" VlInstance1 InstanceName) $(ini_value "$ini" VlInstance1 InstanceVersion)" = "KbWorld 1.7.9"

    # Start: the focus went back to the first page tab; "启动游戏" is the last stop.
    xdotool windowfocus --sync "$main"
    xdotool key shift+Tab Return
    local box
    box=$(wait_window '^(提示|错误)$') || { failures=$((failures + 1)); return; }
    picture start-failed
    check "start: a message box says the game could not start" test -n "$box"
    xdotool key Return
    check "start: the message box closes by keyboard" gone '^(提示|错误)$'
    picture start-closed

    # Rename: the menu key on the focused tile opens the instance menu; its items are
    # walked with Tab (arrows do nothing there) and pressed with Space.
    xdotool windowfocus --sync "$main"
    xdotool key shift+Tab Home Menu
    local menu
    menu=$(wait_menu "$main") || { failures=$((failures + 1)); return; }
    picture menu-open
    check "rename: the menu key opens the instance menu" test -n "$menu"
    xdotool key Tab Tab space
    type_and_confirm 实例名称 KbRenamed rename || { failures=$((failures + 1)); return; }
    picture renamed
    check "rename: instance is now KbRenamed" test "$(ini_value "$ini" VlInstance1 InstanceName)" = KbRenamed
    check "rename: its folder moved" test -d "$program/Instance/KbRenamed"

    # Delete: same menu, first item after "添加".
    xdotool windowfocus --sync "$main"
    xdotool key Home Menu
    menu=$(wait_menu "$main") || { failures=$((failures + 1)); return; }
    picture delete-menu
    xdotool key Tab space
    local ask
    ask=$(wait_window '^提示$') || { failures=$((failures + 1)); return; }
    picture delete-ask
    xdotool key Return
    gone '^提示$' || true
    picture deleted
    check "delete: no instance left" test "$(ini_value "$ini" VlInstance InstanceNum)" = 0
    check "delete: its folder is gone" test ! -e "$program/Instance/KbRenamed"
}

# Each journey leaves its launcher and screen running (a failed step returns early), so
# they are ended here, after both runs, by the exit trap.
journey scale1 1024x768 1
journey scale2 1920x1080 2
echo "screenshots in $out"
exit "$failures"
