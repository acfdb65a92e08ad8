#!/usr/bin/env bash
# Scenario: a document is made, saved, opened again and recovered.
#
# Under a virtual X server with its own settings, data and cache folders:
# makes a new canvas with Ctrl+N, draws on it, saves it with Save As
# (Ctrl+Shift+S, a name typed into the dialog) as kvp, PSD and PNG, and
# checks the PSD and PNG with identify. Then starts again with the PSD on
# the command line (read ahead while the window is made), then with the
# kvp, and finds each open in the start-up trace with the saved pixels. Last, with the
# autosave interval shortened to a second, it draws a second stroke below
# the first, waits for the autosave, kills the program with SIGKILL, starts
# it again and answers the recovery question, and finds the recovered
# document open: its pixels are those of the autosave, and they differ from
# the saved picture only below its ink, by about one more stroke. The
# canvas must show each saved document.
#
#   document_files.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=document_files.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
trace=$out/trace.txt
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
# shellcheck source=lib/autosave_steps.sh
source "$(dirname "$0")/lib/autosave_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT

# The autosave writes a second after a change instead of a minute.
mkdir -p "$data"
printf '[env]\nautoSaveSeconds=1\n' >"$data/Config.ini"

start() {
  : >"$trace"
  "$program" "$@" >>"$trace" 2>&1 &
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "no main window"
}

ready() {
  wait_trace '^marrowlark: ready$'
  focus_main
}

quit() {
  check_messages
  kill -TERM $pid
  # A document with unsaved changes asks before the window closes: No.
  for _ in $(seq 600); do
    kill -0 $pid 2>/dev/null || break
    xdotool key --clearmodifiers alt+n 2>/dev/null || true
    sleep 0.1
  done
  kill -0 $pid 2>/dev/null && fail "the program did not end within 60 s of the end signal"
  local status=0
  wait $pid || status=$?
  pid=
  [ $status -eq 0 ] || fail "exit status $status after the end signal"
  check_messages
}

# Waits until the undo history's last traced state is the one given.
wait_history() {
  for _ in $(seq 300); do
    [ "$(grep -E '^marrowlark: history ' "$trace" | tail -n 1)" = "marrowlark: history $1" ] && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for history $1"
    sleep 0.1
  done
  fail "the history never reached '$1'"
}

# The engine's own reading of a saved document: "flat HASH inked N".
probe_flat() {
  "$KVP_PROBE" "$@" | grep '^flat ' || fail "kvp_probe cannot read $1"
}

# A drag across the middle of the main window, where the canvas is, lowered
# by the pixels given.
draw_stroke() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2 + ${1:-0}))
  pen_mark
  xdotool mousemove $((x - 120)) $((y - 40)) mousedown 1
  for step in $(seq 0 12); do
    xdotool mousemove $((x - 120 + step * 20)) $((y - 40 + step * 6))
    sleep 0.02
  done
  xdotool mouseup 1
  pen_wait
}

# ---- A new canvas, drawn on and saved in three kinds.
start
ready
xdotool key --clearmodifiers ctrl+n
# The new canvas dialog, accepted as it comes (1600 x 1200).
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(visible_window '^Create New Image$') \
  || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_trace '^marrowlark: document Untitled$'
draw_stroke
wait_history "undo=1 redo=0"
# Undo and redo from the keyboard, each kept in a file of its own.
focus_main
xdotool key --clearmodifiers ctrl+z
wait_history "undo=0 redo=1"
save_as "$work/undone.kvp"
focus_main
xdotool key --clearmodifiers ctrl+y
wait_history "undo=1 redo=0"
save_as "$work/picture.kvp"
[ "$(head -c 7 "$work/picture.kvp")" = "kvipack" ] || fail "picture.kvp is not a kvp container"
undone=$(probe_flat "$work/undone.kvp")
painted=$(probe_flat "$work/picture.kvp" "$work/flat.png")
case "$undone" in *" inked 0") ;; *) fail "the undone stroke is still there: $undone" ;; esac
case "$painted" in *" inked 0") fail "the redone stroke is missing: $painted" ;; esac
screen_equals_document "$work/picture.kvp" 0 picture
save_as "$work/picture.psd"
save_as "$work/picture.png"
quit
[ "$(im_identify -format '%m %wx%h' "$work/picture.psd[0]")" = "PSD 1600x1200" ] \
  || fail "picture.psd reads as '$(im_identify -format '%m %wx%h' "$work/picture.psd[0]" 2>&1)'"
[ "$(im_identify -format '%m %wx%h' "$work/picture.png")" = "PNG 1600x1200" ] \
  || fail "picture.png reads as '$(im_identify -format '%m %wx%h' "$work/picture.png" 2>&1)'"
# The PNG and the PSD's merged image show what the engine reads from the kvp.
# The engine's flatten lays the document on its white paper; the files keep
# the transparency, so they are laid on white too.
for picture in "$work/picture.png" "$work/picture.psd[0]"; do
  im_convert "$picture" -background white -flatten "$work/on_white.png"
  differing=$(count_differing 1 "$work/on_white.png" "$work/flat.png" null:)
  [ "$differing" = "0" ] || fail "$picture differs from the document in $differing pixels"
done

# ---- The PSD named on the command line, read ahead while the window is
# made, opens at start with the same pixels.
start "$work/picture.psd"
ready
wait_trace "^marrowlark: document $work/picture.psd\$"
save_as "$work/from_psd.kvp"
[ "$(probe_flat "$work/from_psd.kvp")" = "$painted" ] \
  || fail "the PSD opened as '$(probe_flat "$work/from_psd.kvp")', saved as '$painted'"
screen_equals_document "$work/from_psd.kvp" 0 from_psd
quit

# ---- The kvp named on the command line opens at start with the same pixels.
start "$work/picture.kvp"
ready
wait_trace "^marrowlark: document $work/picture.kvp\$"
save_as "$work/reopened.kvp"
[ "$(probe_flat "$work/reopened.kvp")" = "$painted" ] \
  || fail "reopened as '$(probe_flat "$work/reopened.kvp")', saved as '$painted'"
screen_equals_document "$work/reopened.kvp" 0 reopened

# ---- An edit that the autosave keeps through a kill.
draw_stroke 120
wait_autosave 600 "after the edit"
# What the autosave holds at the kill, kept aside: the recovery must bring
# back exactly this.
cp "$saved" "$work/autosaved.kvp"
end_process KILL $pid "the program"
pid=

expect_message "^: Recover Auto Saved Image\\?"
start
recover_autosave "$id" "$work/reopened.kvp"
ready
[ -d "$data/autosave/$id" ] || fail "the recovered document lost its autosave folder"
# The recovered document holds the edit made after the last save; the
# user's own file is still what they saved.
save_as "$work/recovered.kvp"
recovered=$(probe_flat "$work/recovered.kvp" "$work/recovered_flat.png")
[ "$recovered" = "$(probe_flat "$work/autosaved.kvp")" ] ||
  fail "the recovered document is '$recovered', the autosave held '$(probe_flat "$work/autosaved.kvp")'"
[ "$(probe_flat "$work/reopened.kvp")" = "$painted" ] || fail "the recovery changed the user's file"
# Against the saved picture, only the second stroke is new: the changed
# pixels lie below the first stroke's ink, and there are about as many as
# that stroke inked (the same drag, lower down).
read -r _ _ _ painted_bottom <<<"$("$KVP_PROBE" "$work/picture.kvp" | sed -nE 's/^ink ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/\1 \2 \3 \4/p')"
first_ink=${painted##* }
changed=$(count_differing 0 "$work/flat.png" "$work/recovered_flat.png" null:)
changed_box=$(im_convert "$work/flat.png" "$work/recovered_flat.png" -alpha off -compose difference -composite \
  -colorspace gray -threshold 0 -bordercolor black -border 1 -format '%@' info:)
[[ "$changed_box" =~ ^[0-9]+x[0-9]+\+[0-9]+\+([0-9]+)$ ]] || fail "no changed pixels against the saved picture ($changed_box)"
[ $((BASH_REMATCH[1] - 1)) -gt "$painted_bottom" ] ||
  fail "the recovered document changed the saved picture above its ink's bottom row $painted_bottom: $changed_box"
[ $((changed * 10)) -ge $((first_ink * 8)) ] && [ $((changed * 10)) -le $((first_ink * 12)) ] ||
  fail "the recovered document changed $changed pixels, the stroke inked $first_ink"
screen_equals_document "$work/recovered.kvp" 0 recovered
quit
echo "document_files.sh: saved, reopened and recovered $work/reopened.kvp"
