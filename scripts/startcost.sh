#!/usr/bin/env bash
# What each program's start costs against the least Qt Widgets program that shows a window,
# counted in instructions (repeatable, unlike time) with valgrind's callgrind:
#   scripts/startcost.sh [--top N] [BUILD_DIR]
# Builds minimal_window, Orvanti and Pelmora in BUILD_DIR (build-ci by default, configured as
# scripts/build.sh does when it is not there yet; at most three jobs), then starts each
# off screen with clean settings and ORV_QUIT_AFTER_FIRST_PAINT=1: from the process made to
# the main window painted once and the program ended. Prints the instructions of each, each
# program's ratio to the minimal window with a line of text (both programs show text, so both
# pay for finding fonts) and to the bare one, and the N functions (10 by default) that cost
# the most of each program's start by their own instructions and, of the project's own
# functions, with what they call. The callgrind files stay in BUILD_DIR/startcost/.
# Takes about 20 seconds once built. Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
top=10
build=build-ci
while (($#)); do
    case "$1" in
        --top)
            top=$2
            shift 2
            ;;
        -h | --help)
            sed -n '2,13p' "$0"
            exit 0
            ;;
        *)
            build=$1
            shift
            ;;
    esac
done
command -v valgrind >/dev/null || {
    echo "valgrind is missing (apt-get install valgrind)" >&2
    exit 2
}

if [[ ! -f $build/CMakeCache.txt ]]; then
    launcher=()
    command -v ccache >/dev/null &&
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j3 --target minimal_window Orvanti Pelmora >/dev/null

out=$root/$build/startcost
rm -rf "$out"
mkdir -p "$out"

# Runs one program under callgrind in its own folder; prints its instruction count.
count() {
    local name=$1 program=$2
    shift 2
    (
        cd "$(dirname "$program")"
        env QT_QPA_PLATFORM=offscreen ORV_QUIT_AFTER_FIRST_PAINT=1 \
            HKCU_STORE="$out/$name.store" XDG_RUNTIME_DIR="$out" \
            valgrind --tool=callgrind --callgrind-out-file="$out/$name.callgrind" \
            "$program" "$@" >"$out/$name.log" 2>&1
    ) || {
        echo "$name did not start and end cleanly: $out/$name.log" >&2
        exit 1
    }
    grep -m1 -oP 'Collected : \K[0-9]+' "$out/$name.log"
}

bare=$(count minimal-bare "$root/$build/framework/gui/minimal_window" --bare)
minimal=$(count minimal "$root/$build/framework/gui/minimal_window")
pelmora=$(count Pelmora "$root/$build/windrose/Pelmora")
orvanti=$(count Orvanti "$root/$build/app/Orvanti")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-28s %14s %18s %14s\n' "start to first paint" instructions "x minimal (text)" "x bare window"
printf '%-28s %14d %18s %14s\n' "minimal window, bare" "$bare" "" 1.00
printf '%-28s %14d %18s %14s\n' "minimal window, with text" "$minimal" 1.00 "$(ratio "$minimal" "$bare")"
printf '%-28s %14d %18s %14s\n' Pelmora "$pelmora" "$(ratio "$pelmora" "$minimal")" \
    "$(ratio "$pelmora" "$bare")"
printf '%-28s %14d %18s %14s\n' Orvanti "$orvanti" "$(ratio "$orvanti" "$minimal")" \
    "$(ratio "$orvanti" "$bare")"

# The costliest functions of one program's start: by their own instructions, then the
# project's own (not Qt's, not the system's) with what they call.
costs() {
    local name=$1 file=$out/$1.callgrind
    # A function as file:name [library]: folders dropped, the library's kept by its name.
    local shorten='s#\[[^]]*/([^]/]*)\]$#[\1]#; s#[^ ]*/\.\./##; s#\./[^ ]*/##'
    echo
    echo "$name: the $top costliest functions by their own instructions"
    { callgrind_annotate --threshold=100 "$file" 2>/dev/null || true; } |
        grep -E '^ *[0-9,]+ \([ 0-9.]+%\)' | grep -v 'PROGRAM TOTALS' | head -n "$top" |
        sed -E "$shorten" | cut -c1-160 || true
    # A caller that costs hardly more than the function listed before it is the same chain of
    # calls and is left out.
    echo "$name: the $top costliest of the project's functions with what they call"
    { callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null || true; } |
        grep -E '^ *[0-9,]+ \([ 0-9.]+%\)' |
        grep -E '/(framework|chart|chartdlg|app|windrose|controls|persist|model)/' |
        grep -vE ':(main|\(below main\))|std_function\.h|qcoreapplication\.h|_M_invoke' |
        awk '{ n = $1; gsub(",", "", n); n += 0; if (last == "" || n < 0.97 * last) { print; last = n } }' |
        head -n "$top" | sed -E "$shorten" | cut -c1-160 || true
}
costs Pelmora
costs Orvanti
