#!/usr/bin/env bash
# Scenario: the program starts into its main window.
#
# Starts the program under a virtual X server with its own settings, data and
# cache folders, waits for its window and checks it: its title with the
# build's word size, and from the program's start-up trace (MARROWLARK_TRACE=1
# prints the widget tree once started) the menu bar, the main tool bar, the
# option bar and the document area. What the trace says is held against the
# screen: each part lies inside the window where X has it, and in a
# screenshot the menu bar shows its titles and the tool bars their icons.
# Then it ends the program by its pid, which closes the window the ordinary
# way, and checks that the settings were written.
#
#   main_window.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=main_window.sh
needs="xwininfo"
seconds=150
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

title=$(xdotool getwindowname "$window")
[ "$title" = "Marrowlark ($(getconf LONG_BIT)bit)" ] || fail "title is '$title'"
# The window's place on the screen as X has it: "X Y W H".
read -r wx wy ww wh <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')"
size=${ww}x$wh
[ "$size" != "0x0" ] || fail "window has no size"

im_import -window root "$out/screenshot.png" || fail "no screenshot"

# "widget KIND NAME visible=V WxH+X+Y": a traced part, shown, with a size,
# inside the window; with a third argument, the screen shows a bar there:
# most of its pixels are its light face, and at least that many are darker
# than three quarters of white (text and icons, the disabled ones grey).
part() {
  local pos x y w h dark light
  pos=$(where "$1" "$2") || fail "missing or hidden: $1 $2"
  read -r x y w h <<<"$pos"
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "$1 $2 has no size: $pos"
  [ "$x" -ge "$wx" ] && [ "$y" -ge "$wy" ] && [ $((x + w)) -le $((wx + ww)) ] && [ $((y + h)) -le $((wy + wh)) ] ||
    fail "$1 $2 at $pos is not inside the window at $wx $wy $ww $wh"
  [ -n "${3:-}" ] || return 0
  read -r dark light <<<"$(im_convert "$out/screenshot.png" -crop "${w}x$h+$x+$y" +repage -colorspace gray \
    -threshold 75% -format %c histogram:info:- |
    awk '/#000000/ { d += $1 } /#FFFFFF/ { l += $1 } END { print d + 0, l + 0 }')"
  [ "$dark" -ge "$3" ] && [ $((2 * light)) -ge $((w * h)) ] ||
    fail "$1 $2 at $pos shows $dark darker and $light light pixels on the screen: no bar with $3 marks there"
}
part menubar - 100
part toolbar-left ToolBar 100
part toolbar-top UndoBar 20
part toolbar-top BrushBar 100
part documents -
part statusbar -

finish
[ -s "$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini" ] || fail "no settings written at close"
echo "main_window.sh: window $size, screenshot $out/screenshot.png"
