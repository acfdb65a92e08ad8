#!/usr/bin/env bash
# Scenario: a document is made, saved, opened again and recovered.
#
# Under a virtual X server with its own settings, data and cache folders:
# makes a new canvas with Ctrl+N, draws on it, saves it with Save As
# (Ctrl+Shift+S, a name typed into the dialog) as kvp, PSD and PNG, and
# checks the PSD and PNG with identify. Then starts again with the kvp on
# the command line and finds it open in the start-up trace. Last, with the
# autosave interval shortened to a second, it draws, waits for the autosave,
# kills the program with SIGKILL, starts it again and answers the recovery
# question, and finds the recovered document open.
#
#   document_files.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  program=$1
  out=$2
  for tool in xvfb-run xdotool import identify; do
    command -v "$tool" >/dev/null || { echo "document_files.sh: $tool is missing (tools/install-deps)"; exit 1; }
  done
  rm -rf "$out"
  mkdir -p "$out/config" "$out/data" "$out/cache" "$out/work"
  export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data XDG_CACHE_HOME=$out/cache
  export MARROWLARK_TRACE=1
  unset QT_QPA_PLATFORM
  exec timeout 170 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$program" "$out"
fi

program=$2
out=$3
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
trace=$out/trace.txt
pid=
fail() { echo "document_files.sh: $*"; echo "--- trace:"; cat "$trace" || true; exit 1; }
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT

# The autosave writes a second after a change instead of a minute.
mkdir -p "$data"
printf '[env]\nautoSaveSeconds=1\n' >"$data/Config.ini"

# Waits until the trace holds a line matching the pattern.
wait_trace() {
  for _ in $(seq 300); do
    grep -qE "$1" "$trace" && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no trace line '$1'"
}

start() {
  : >"$trace"
  "$program" "$@" >>"$trace" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Marrowlark' | head -n 1) || fail "no main window"
}

focus_main() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}

ready() {
  wait_trace '^marrowlark: ready$'
  focus_main
}

quit() {
  kill -TERM $pid
  local status=0
  wait $pid || status=$?
  pid=
  [ $status -eq 0 ] || fail "exit status $status after the end signal"
}

# A drag across the middle of the main window, where the canvas is, lowered
# by the pixels given.
draw_stroke() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2 + ${1:-0}))
  xdotool mousemove $((x - 120)) $((y - 40)) mousedown 1
  for step in $(seq 0 12); do
    xdotool mousemove $((x - 120 + step * 20)) $((y - 40 + step * 6))
    sleep 0.02
  done
  xdotool mouseup 1
}

# Save As with a name typed into the dialog.
save_as() {
  focus_main
  xdotool key --clearmodifiers ctrl+shift+s
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Image$' | head -n 1) || fail "no save dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  # A PNG or JPEG save asks its format question first; OK takes the default.
  case "$1" in
    *.png|*.jpg)
      question=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Settings$' | head -n 1) \
        || fail "no save settings question"
      xdotool windowfocus --sync "$question" 2>/dev/null || true
      xdotool key --clearmodifiers Return
      ;;
  esac
  for _ in $(seq 200); do
    [ -s "$1" ] && break
    sleep 0.1
  done
  [ -s "$1" ] || fail "Save As wrote no $1"
}

# ---- A new canvas, drawn on and saved in three kinds.
start
ready
xdotool key --clearmodifiers ctrl+n
wait_trace '^marrowlark: document Untitled$'
draw_stroke
save_as "$work/picture.kvp"
[ "$(head -c 7 "$work/picture.kvp")" = "kvipack" ] || fail "picture.kvp is not a kvp container"
save_as "$work/picture.psd"
save_as "$work/picture.png"
import -window root "$out/saved.png" || fail "no screenshot"
quit
[ "$(identify -format '%m %wx%h' "$work/picture.psd[0]")" = "PSD 1600x1200" ] \
  || fail "picture.psd reads as '$(identify -format '%m %wx%h' "$work/picture.psd[0]" 2>&1)'"
[ "$(identify -format '%m %wx%h' "$work/picture.png")" = "PNG 1600x1200" ] \
  || fail "picture.png reads as '$(identify -format '%m %wx%h' "$work/picture.png" 2>&1)'"

# ---- The kvp named on the command line opens at start.
start "$work/picture.kvp"
ready
wait_trace "^marrowlark: document $work/picture.kvp\$"
import -window root "$out/reopened.png" || fail "no screenshot"

# ---- An edit that the autosave keeps through a kill.
draw_stroke 120
for _ in $(seq 300); do
  ls "$data"/autosave/*/auto_save.kvp >/dev/null 2>&1 && break
  sleep 0.1
done
saved=$(ls "$data"/autosave/*/auto_save.kvp 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "no autosave after the edit"
id=$(basename "$(dirname "$saved")")
[ -s "$data/autosave_backup/$id.kvp" ] || fail "no backup of autosave $id"
kill -KILL $pid
wait $pid 2>/dev/null || true
pid=

start
wait_trace "^marrowlark: offering $id $work/picture.kvp\$"
for _ in $(seq 50); do
  xdotool key --clearmodifiers alt+y
  grep -q "^marrowlark: recovered $id " "$trace" && break
  sleep 0.2
done
wait_trace "^marrowlark: recovered $id $work/picture.kvp\$"
ready
import -window root "$out/recovered.png" || fail "no screenshot"
[ -d "$data/autosave/$id" ] || fail "the recovered document lost its autosave folder"
quit
echo "document_files.sh: saved, reopened and recovered $work/picture.kvp"
