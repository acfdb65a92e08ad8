#!/usr/bin/env bash
# Scenario: the program starts into its main window.
#
# Starts the program under a virtual X server with its own settings, data and
# cache folders, waits for its window, takes a screenshot (for looking), and
# checks the window: its title with the build's word size, and from the
# program's start-up trace (MARROWLARK_TRACE=1 prints the widget tree once
# started) the menu bar, the main tool bar, the option bar and the document
# area. Then it ends the program by its pid, which closes the window the
# ordinary way, and checks that the settings were written.
#
#   main_window.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=main_window.sh
needs="import-im6.q16 xwininfo"
seconds=150
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
import-im6.q16 -window root "$out/screenshot.png" || fail "no screenshot"

title=$(xdotool getwindowname "$window")
[ "$title" = "Marrowlark ($(getconf LONG_BIT)bit)" ] || fail "title is '$title'"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" != "0x0" ] || fail "window has no size"

# "widget KIND NAME visible=V WxH+X+Y"
part() {
  grep -E "^marrowlark: widget $1 $2 visible=1 " "$trace" >/dev/null || fail "missing or hidden: $1 $2"
}
part menubar -
part toolbar-left ToolBar
part toolbar-top UndoBar
part toolbar-top BrushBar
part documents -
part statusbar -
documents=$(grep -E '^marrowlark: widget documents ' "$trace" | awk '{print $6}')
case "$documents" in
  0x*|*x0+*) fail "document area has no size: $documents" ;;
esac

kill -TERM $pid
status=0
wait $pid || status=$?
trap - EXIT
[ $status -eq 0 ] || fail "exit status $status after the end signal"
[ -s "$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini" ] || fail "no settings written at close"
echo "main_window.sh: window $size, screenshot $out/screenshot.png"
