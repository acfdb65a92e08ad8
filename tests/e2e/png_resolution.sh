#!/usr/bin/env bash
# Scenario: a PNG keeps its resolution through the program. ImageMagick makes
# a 300 dpi picture, the program opens it from the command line and saves it
# again with Save As PNG; the copy must say 300 dpi (a reader that ignored
# the file's pHYs opened it at the default 600, and a writer that wrote none
# left the copy without a resolution).
#
#   png_resolution.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=png_resolution.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
trace=$out/trace.txt
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT

mkdir -p "$work"
im_convert -size 80x60 xc:orange -units PixelsPerInch -density 300 "$work/dots.png"
given=$(im_identify -units PixelsPerInch -format '%x' "$work/dots.png")
[ "${given%%.*}" = 300 ] || fail "ImageMagick made no 300 dpi picture: $given"

: >"$trace"
"$program" "$work/dots.png" >>"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window"
wait_trace "^marrowlark: document $work/dots.png\$"
save_as "$out/copy.png"
kept=$(im_identify -units PixelsPerInch -format '%x' "$out/copy.png")
# pHYs holds whole dots per metre: 300 dpi is 11811, which reads back as
# 299.99 dots per inch.
dpi=$(awk -v d="$kept" 'BEGIN { printf "%d", d + 0.5 }')
[ "$dpi" = 300 ] || fail "the copy says $kept dots per inch, not the picture's 300"
finish
echo "$scenario: the copy keeps $kept dots per inch"
