#!/usr/bin/env bash
# Scenario: a key bound in the shortcut settings survives a restart and runs
# its command.
#
# Starts the program under a virtual X server with its own folders, opens
# File > Shortcut Settings from its menu, picks the first File command
# (New), presses Edit, captures F5, accepts both dialogs, and quits. The
# second start must give New the key F5: pressing it shows the new canvas
# dialog, and Return makes the document. Shortcut.ini must hold the binding.
#
# Waits on the trace lines
#   marrowlark: dialog Shortcut | dialog ShortcutInput | dialog NewCanvas
#   marrowlark: widget shortcut ShortcutTable|ShortcutEdit|ShortcutOk visible=1 WxH+X+Y
#   marrowlark: document Untitled
#
#   shortcuts.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=shortcuts.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"


quit() {
  finish
  pid=
}

# The settings window, and the key capture above it, bear one title: the
# window focused (in focused) is the last shown one other than $2.
focus_dialog() {
  local shown
  focused=
  for _ in $(seq 600); do
    shown=$(xdotool search --onlyvisible --name '^Shortcut Settings$' 2>/dev/null) &&
      focused=$(grep -vx -- "${2:-none}" <<<"$shown" | tail -n 1) && [ -n "$focused" ] && break
    sleep 0.1
  done
  [ -n "$focused" ] || fail "no $1 window"
  xdotool windowfocus --sync "$focused" 2>/dev/null || true
}

# ---- First run: bind File > New to F5.
start_named first
# File > Shortcut Settings, its row clicked once the menu shows.
open_menu menu_File
im_import -window root "$out/menu.png" || true
pick_menu_item action_FileShortcut
wait_trace '^marrowlark: dialog Shortcut$'
focus_dialog "shortcut settings"
settings=$focused
pos=$(where shortcut ShortcutTable) || fail "no command table"
read -r tx ty tw th <<<"$pos"
pos=$(where shortcut ShortcutEdit) || fail "no Edit button"
read -r ex ey ew eh <<<"$pos"
# The first row, below the header: File > New.
xdotool mousemove $((tx + tw / 4)) $((ty + 36)) click 1
xdotool mousemove $((ex + ew / 2)) $((ey + eh / 2)) click 1
wait_trace '^marrowlark: dialog ShortcutInput$'
focus_dialog "key capture" "$settings"
capture=$focused
xdotool key F5
im_import -window root "$out/capture.png" || true
pos=$(where shortcut ShortcutOk) || fail "no OK button in the capture"
read -r ox oy ow oh <<<"$pos"
xdotool mousemove $((ox + ow / 2)) $((oy + oh / 2)) click 1
# The capture window bears the settings' title too: Return goes to the
# settings once the capture is no longer among the windows shown (a search
# that fails of an X error is asked again).
closed=0
for _ in $(seq 600); do
  if shown=$(xdotool search --onlyvisible --name '^Shortcut Settings$' 2>/dev/null) && ! grep -qx "$capture" <<<"$shown"; then
    closed=1
    break
  fi
  sleep 0.1
done
[ "$closed" = 1 ] || fail "the key capture did not close"
focus_dialog "shortcut settings"
im_import -window root "$out/settings.png" || true
xdotool key Return
# The settings are written when the window is accepted: waited for, then judged.
ini=$out/data/Marrowlark/Marrowlark/Shortcut.ini
for _ in $(seq 600); do
  grep -qsx 'key=F5' "$ini" && break
  kill -0 $pid 2>/dev/null || fail "the program ended while the settings closed"
  sleep 0.1
done
[ -f "$ini" ] || ini=$(find "$out/data" -name Shortcut.ini | head -n 1)
[ -n "$ini" ] && [ -f "$ini" ] || fail "no Shortcut.ini written"
# Record 0 is FileNew: its group holds the key.
record=$(sed -n '/^\[0\]$/,/^$/p' "$ini")
grep -qx 'id=FileNew' <<<"$record" && grep -qx 'key=F5' <<<"$record" && grep -qx 'ctrl=false' <<<"$record" ||
  fail "Shortcut.ini does not give FileNew F5: $record"
quit

# ---- Second run: F5 makes a new document.
start_named second
xdotool key --clearmodifiers F5
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(visible_window '^Create New Image$') || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_trace '^marrowlark: document Untitled$'
im_import -window root "$out/second.png" || true
quit
echo "shortcuts.sh: F5 runs File > New after a restart"
