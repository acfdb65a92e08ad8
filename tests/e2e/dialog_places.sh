#!/usr/bin/env bash
# Scenario: dialogs open centred over the main window, and again at the same
# place, under a window manager that frames them.
#
# Starts a window manager (openbox) on the virtual screen, then the program
# with a new canvas. Opens File > Export (a dialog made without a parent),
# File > New and, with everything selected, Select > Expand (a small
# parameter dialog, also without a parent) three times each, closing each
# with Escape: the first opening must be centred over the main window, and
# every later one must open where the first did, so that a second click
# finds the same control. A place kept with the window manager's frame and
# given back without it moved the dialog up by the title bar at each
# opening, and the dialogs without a parent opened where the window manager
# put them.
#
#   dialog_places.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dialog_places.sh
needs="openbox"
seconds=60
# The window manager decides the window's size; no resize is waited for.
window_size=
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
start_window_manager
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
trap 'kill -KILL $pid 2>/dev/null || true; kill -TERM $wm 2>/dev/null || true' EXIT

# "X Y W H" of a window's own area on the screen.
window_area() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
# open_export: File > Export shown; its window in dialog.
open_export() {
  menu_pick menu_File action_FileExport
  dialog=$(visible_window '^Export Settings$') || fail "no export dialog"
}
# open_expand: Select > Expand shown; its window in dialog.
open_expand() {
  menu_pick menu_Select action_SelectExpand
  dialog=$(visible_window '^Expand$') || fail "no expand dialog"
}

for kind in export new expand; do
  case $kind in
    export) title='^Export Settings$' ;;
    new) title='^Create New Image$' ;;
    expand)
      title='^Expand$'
      focus_main
      menu_pick menu_Select action_SelectAll
      ;;
  esac
  first=
  for turn in 1 2 3; do
    focus_main
    case $kind in
      export) open_export ;;
      new) open_new_canvas_dialog ;;
      expand) open_expand ;;
    esac
    # Under the window manager the dialog is framed after it shows: its
    # place is read once two looks agree.
    place=
    for _ in $(seq 50); do
      now=$(window_area "$dialog")
      [ "$now" = "$place" ] && break
      place=$now
      sleep 0.1
    done
    im_import -window root "$out/$kind-$turn.png" || true
    read -r dx dy dw dh <<<"$place"
    if [ -z "$first" ]; then
      first=$place
      read -r mx my mw mh <<<"$(window_area "$window")"
      ox=$((dx + dw / 2 - (mx + mw / 2)))
      oy=$((dy + dh / 2 - (my + mh / 2)))
      [ "${ox#-}" -le 3 ] && [ "${oy#-}" -le 3 ] ||
        fail "the $kind dialog at $place is not centred over the main window at $mx $my $mw $mh (off by $ox, $oy); see $out/$kind-1.png"
    else
      [ "$place" = "$first" ] ||
        fail "the $kind dialog opens at $place at its opening $turn, at $first at its first; see $out/$kind-$turn.png"
    fi
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    wait_closed "$title"
  done
  echo "$kind: $first" >>"$out/places.txt"
done
finish
kill -TERM $wm 2>/dev/null || true
echo "$scenario: $(tr '\n' ';' <"$out/places.txt")"
