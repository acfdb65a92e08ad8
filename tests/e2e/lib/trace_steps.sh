# Steps over the program's trace, sourced by a scenario after
# lib/xvfb_scenario.sh: fail with the trace shown, waits for trace lines,
# the focus on the main window (window), the places of traced widgets, a
# Save As and a Save, the message boxes a scenario expects, and the
# program's ordinary end (finish). The screen checks are in
# lib/screen_steps.sh.
# The program's pid is in pid.

fail() { echo "$scenario: $*"; echo "--- trace:"; cat "$trace" || true; exit 1; }

# The id of the visible window whose name matches $1 (the last one found
# with "last"), waited for up to 60 s (or wait_limit); returns 1 when none
# shows. xdotool
# dies of an X error when a window it is looking at goes away meanwhile (a
# dialog closing), so it is asked again rather than believed.
visible_window() {
  local id pick='head -n 1'
  [ "${2:-}" = last ] && pick='tail -n 1'
  for _ in $(seq $((${wait_limit:-60} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | $pick) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to 60 s until no visible window's name matches $1 (a dialog
# closing); fails naming it otherwise.
wait_closed() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$1' stays open"
}

# end_process SIGNAL PID NAME: sends a process of the scenario's own the
# signal and waits up to 60 s for it to be gone; fails, naming it, when it
# had ended already or lives on. The signal ends it, so its status is the
# signal's and is not looked at.
end_process() {
  kill "-$1" "$2" 2>/dev/null || fail "$3 had ended before it was sent $1"
  for _ in $(seq 600); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$2" 2>/dev/null && fail "$3 did not end within 60 s of $1"
  wait "$2" 2>/dev/null || true
}

# Waits for a trace line matching $1, or for $2 of them, up to 60 s, or
# wait_limit seconds when the scenario sets it (to fail fast where a hang
# is what it looks for); wait_reason, when set, is added to the failure.
wait_trace() {
  for _ in $(seq $((${wait_limit:-60} * 10))); do
    [ "$(grep -cE "$1" "$trace")" -ge "${2:-1}" ] && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no trace line '$1' within ${wait_limit:-60} s${wait_reason:+: $wait_reason}"
}

# The focus on the main window; a window found before it is mapped refuses
# the focus, so it is asked again for up to 60 s.
focus_main() {
  for _ in $(seq 600); do
    xdotool windowactivate --sync "$window" 2>/dev/null && return 0
    xdotool windowfocus --sync "$window" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the main window takes no focus"
}

# The window at window_size (WIDTHxHEIGHT; 1024x819 unless the scenario
# sets it, empty for the window as the program opens it) in the screen's
# corner, once the program has traced the new layout: the canvas scenarios
# measure the screen at the zoom a new canvas fits that window with.
fit_window() {
  local size=${window_size-1024x819} sized
  [ -n "$size" ] || return 0
  sized=$(trace_count '^marrowlark: layout saved$')
  xdotool windowmove "$window" 0 0 windowsize "$window" "${size%x*}" "${size#*x}"
  wait_trace '^marrowlark: layout saved$' $((sized + 1))
  focus_main
}

# Keys typed into the main window, then a moment for the program to act.
key() {
  focus_main
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}

# "X Y W H" of the last traced widget of that kind and name; returns 1,
# printing nothing, when there is none. Callers keep the output first, so
# the status is seen:
#   pos=$(where KIND NAME) || fail "no KIND NAME"; read -r x y w h <<<"$pos"
where() {
  local line
  line=$(grep -E "^marrowlark: widget $1 $2 visible=1 [0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$" "$trace" | tail -n 1)
  [ -n "$line" ] || return 1
  sed -E 's/.* ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/' <<<"$line"
}

# The canvas traces each release of the pointer as "pen up queued=Q"; with
# Q=1 the worker still draws the stroke, and "pen drained" follows when it
# is done. Menu commands, the layer panel and saves refuse or wait while it
# draws, so a scenario waits for the stroke's end before the next step.
# pen_mark before the input, pen_wait after it.
pen_mark() {
  pen_ups=$(trace_count '^marrowlark: pen up ')
  pen_drains=$(trace_count '^marrowlark: pen drained$')
}
pen_wait() {
  wait_trace '^marrowlark: pen up ' $((pen_ups + 1))
  if grep -E '^marrowlark: pen up ' "$trace" | tail -n 1 | grep -q 'queued=1$'; then
    wait_trace '^marrowlark: pen drained$' $((pen_drains + 1))
  fi
}

# Menus and popups: the program traces each as it shows on the screen,
# "menu NAME open" after one "widget menuitem ACTION ..." line per enabled
# row, and "popup OWNER open" for a combo box's list. Keys and clicks meant
# for one are sent only after that line: never into a menu still opening.
trace_count() { grep -cE "$1" "$trace" || true; }
# open_menu NAME [KEY]: opens the menu bar's menu NAME (menu_File, ...)
# with a click on its title, or with KEY (its mnemonic, alt+a) when given,
# and waits until it shows. A submenu opens from its row in the open menu.
open_menu() {
  local name=$1 key=${2:-} before x y w h pos
  before=$(trace_count "^marrowlark: menu $name open\$")
  focus_main
  if [ -n "$key" ]; then
    xdotool key --clearmodifiers "$key"
  else
    pos=$(where menutitle "$name") || pos=$(where menuitem "$name") || fail "no menu title $name"
    read -r x y w h <<<"$pos"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  fi
  wait_trace "^marrowlark: menu $name open\$" $((before + 1))
}
# Clicks the row of action $1 in the menu that opened last; fails when it
# is not there or not enabled.
pick_menu_item() {
  local x y w h pos
  pos=$(where menuitem "$1") || fail "no enabled menu row $1"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# menu_pick MENU ACTION: the two above, the menu opened with a click.
menu_pick() { open_menu "$1"; pick_menu_item "$2"; }
# Runs the command in the remaining arguments (a click that opens a combo
# box's list) and waits until the list of combo box $1 shows.
open_popup() {
  local name=$1 before
  shift
  before=$(trace_count "^marrowlark: popup $name open\$")
  "$@"
  wait_trace "^marrowlark: popup $name open\$" $((before + 1))
}

# Select > Highlight Outside switched off (a start has it on), so that a
# selection shows as its ants alone over what the document holds.
highlight_off() {
  local seen
  seen=$(trace_count '^marrowlark: selection display 1$')
  menu_pick menu_Select action_SelectHighlight
  wait_trace '^marrowlark: selection display 1$' $((seen + 1))
}

# File > New (Ctrl+N): the new canvas dialog shown and focused, its window
# in dialog.
open_new_canvas_dialog() {
  local seen
  seen=$(trace_count '^marrowlark: dialog NewCanvas$')
  focus_main
  xdotool key --clearmodifiers ctrl+n
  wait_trace '^marrowlark: dialog NewCanvas$' $((seen + 1))
  dialog=$(visible_window '^Create New Image$') || fail "no new canvas dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
}

# save_dialog KEY [FAILURE]: the Save Image dialog that KEY (ctrl+shift+s;
# ctrl+s where the document asks where to save) opens in the main window,
# focused, in dialog; fails with FAILURE ("no save dialog") when none shows.
save_dialog() {
  focus_main
  xdotool key --clearmodifiers "$1"
  # On a loaded two-core machine the key has been seen to go to a window
  # that was closing (the Open dialog just before) and never reach the
  # program; it is pressed once more then. A second press that meets the
  # dialog itself does nothing.
  if ! dialog=$(wait_limit=20 visible_window '^Save Image$'); then
    focus_main
    xdotool key --clearmodifiers "$1"
    dialog=$(visible_window '^Save Image$') || fail "${2:-no save dialog}"
  fi
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
}
# Save As's dialog with the name $1 typed into it and Return.
save_as_named() {
  saves_before=$(trace_count '^marrowlark: save ')
  ends_before=$(trace_count '^marrowlark: saved ')
  save_dialog ctrl+shift+s
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
}

# Save As with the name $1 typed into the dialog. With $2, a message box
# whose "TITLE: TEXT" matches it (a pattern the scenario expects) follows
# the format question and is answered with its default button.
save_as() {
  local seen=0 turn
  [ -n "${2:-}" ] && seen=$(trace_count "^marrowlark: message ${2#^}")
  save_as_named "$1"
  answer_save_settings "$1"
  if [ -n "${2:-}" ]; then
    wait_trace "^marrowlark: message ${2#^}" $((seen + 1))
    xdotool key --clearmodifiers Return
  fi
  # The file is there at the rename, before the save has ended (a normal
  # kvp save reads it back after): the program's line of its end is waited
  # for.
  for turn in $(seq 600); do
    [ "$(trace_count '^marrowlark: saved ')" -gt "$ends_before" ] && break
    case $turn in 150 | 350) press_again_in_save_dialogs ;; esac
    kill -0 $pid 2>/dev/null || fail "the program ended while saving $1"
    sleep 0.1
  done
  [ "$(trace_count '^marrowlark: saved ')" -gt "$ends_before" ] || fail "Save As of $1 did not end within 60 s"
  [ -s "$1" ] || fail "Save As wrote no $1: $(grep -E '^marrowlark: saved ' "$trace" | tail -n 1)"
  last_saved=$1
}

# A save that has written nothing after a while, its format question or
# its file dialog still on the screen: the Return is pressed again there,
# and told. (On a loaded machine the name's completion list can take a
# Return for itself, and a question's Return has been seen to go nowhere.)
# Not once the save the step asked for has begun (save_as_named and save_now
# count them).
press_again_in_save_dialogs() {
  local title id
  # Once the program has begun the save, its dialog is only slow to go: a
  # Return there would start a second save of the same name.
  [ -n "${saves_before:-}" ] && [ "$(trace_count '^marrowlark: save ')" -gt "$saves_before" ] && return 0
  for title in '^Save Settings$' '^Save Image$'; do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || continue
    xdotool windowfocus --sync "$id" 2>/dev/null || continue
    echo "${scenario:-scenario}: the save had written nothing; Return again in '$title'"
    xdotool key --clearmodifiers Return
    return 0
  done
}

# A PNG or JPEG save asks its format question first; OK takes the default.
# A question that has not come within 15 s, or has not gone 10 s after its
# Return, has the Return pressed again where it is wanted.
answer_save_settings() {
  local question turn
  case "$1" in
    *.png|*.jpg)
      if ! question=$(wait_limit=15 visible_window '^Save Settings$'); then
        press_again_in_save_dialogs
        question=$(visible_window '^Save Settings$') || fail "no save settings question"
      fi
      xdotool windowfocus --sync "$question" 2>/dev/null || true
      xdotool key --clearmodifiers Return
      for turn in $(seq 150); do
        xdotool search --onlyvisible --name '^Save Settings$' >/dev/null 2>&1 || return 0
        [ "$turn" = 100 ] && press_again_in_save_dialogs
        sleep 0.1
      done
      ;;
  esac
}

# save_now, then a copy of the saved file as $1, taken once it reads back
# whole as a document, for a step's checks to read later.
save_copy() {
  save_now
  for _ in $(seq 600); do
    cp "$last_saved" "$1"
    "$KVP_PROBE" "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the saved $last_saved does not read back"
}

# The file's identity on disk: a save replaces it with a new file.
file_stamp() { stat -c '%i %s %y' "$1" 2>/dev/null || echo none; }

# Ctrl+S of the current document into the file it was last saved as ($1,
# or the last save_as), and a wait until that file on disk changed.
save_now() {
  local file=${1:-${last_saved:-}} before
  [ -n "$file" ] || fail "save_now: no file saved before"
  before=$(file_stamp "$file")
  saves_before=$(trace_count '^marrowlark: save ')
  ends_before=$(trace_count '^marrowlark: saved ')
  focus_main
  xdotool key --clearmodifiers ctrl+s
  answer_save_settings "$file"
  for _ in $(seq 600); do
    [ "$(trace_count '^marrowlark: saved ')" -gt "$ends_before" ] && [ "$(file_stamp "$file")" != "$before" ] &&
      [ -s "$file" ] && { last_saved=$file; return 0; }
    kill -0 $pid 2>/dev/null || fail "the program ended while saving $file"
    sleep 0.1
  done
  fail "Ctrl+S did not write $file, or its save did not end: $(grep -E '^marrowlark: saved ' "$trace" | tail -n 1)"
}

# Message boxes: the program traces each one as
# "marrowlark: message TITLE: TEXT". A scenario declares the ones it
# expects (an extended regular expression over TITLE: TEXT); any other
# fails it, in finish and in screen_equals_document.
expected_messages=()
expect_message() { expected_messages+=("$1"); }
unexpected_messages() {
  local text pattern known
  { grep -E '^marrowlark: message ' "$trace" || true; } | while IFS= read -r text; do
    text=${text#marrowlark: message }
    known=0
    for pattern in "${expected_messages[@]}"; do
      grep -qE -- "$pattern" <<<"$text" && { known=1; break; }
    done
    [ "$known" = 1 ] || echo "$text"
  done
}
check_messages() {
  local unexpected
  unexpected=$(unexpected_messages)
  [ -z "$unexpected" ] || fail "unexpected message box: $unexpected"
}

# A message box: the program's visible dialog window without a title of
# its own. Other windows without a title come and go (a file dialog's
# completion list, which closes with its dialog), so the window's type is
# asked too. A search that meets a window going away meanwhile dies of an X
# error and finds nothing: an empty answer is asked again, not believed.
box_window() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid $pid --name '^$' 2>/dev/null || true); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG'; then
      echo "$id"
      return 0
    fi
  done
}
# Whether the window of that id is on the screen: asked of the window
# itself, which no other window's going can make fail.
window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# A message box waited for on the screen and answered with KEY (Return:
# its default button) until that box is gone.
answer_box() {
  local box= key=${1:-Return}
  for _ in $(seq 600); do
    box=$(box_window)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box shows"
  for _ in $(seq 600); do
    window_shown "$box" || return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while its warning was answered"
    # The box takes the keys once it has the focus.
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers "$key" 2>/dev/null || true
    sleep 0.2
  done
  fail "the warning does not close"
}

# After the last document's close: waits up to 60 s for the main window's
# title to name no document, and a moment more. The document window goes
# once its close has run to the end; a TERM sent while it still closes is
# not taken.
wait_document_gone() {
  for _ in $(seq 600); do
    [ "$(xdotool getwindowname "$window")" = "Marrowlark ($(getconf LONG_BIT)bit)" ] && break
    sleep 0.1
  done
  sleep 1
}

# Ends the program the ordinary way (TERM, which closes its window) and
# waits for it; fails when it does not end, ends with a non-zero status or
# a signal, or showed a message box the scenario did not expect. With
# "finish discard" the document holds unsaved work: the question whether
# to save it before closing is expected and answered No.
# Starts the program (again) as lib/program_start.sh does, with its standard
# output in trace-NAME.txt of the output folder, which becomes the trace.
start_named() {
  trace=$out/trace-$1.txt
  "$program" >"$trace" 2>&1 &
  pid=$!
  trap 'kill -KILL $pid 2>/dev/null || true' EXIT
  window=$(visible_window '^Marrowlark') || fail "no main window"
  wait_trace '^marrowlark: ready$'
  focus_main
}

# Waits up to 60 s for the program to end by itself (a command of its own
# closed its window) and fails unless it ended with status 0 and showed no
# message box the scenario did not expect.
await_end() {
  for _ in $(seq 600); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  reap "the program did not end within 60 s"
  check_messages
}

# Fails with $1 unless the program has ended, then unless it ended with
# status 0. Clears the exit trap of the program's start only: a scenario's
# own (one that also ends a server of its) stays until the scenario ends.
reap() {
  local status=0
  kill -0 $pid 2>/dev/null && fail "$1"
  wait $pid || status=$?
  if [ "$(trap -p EXIT)" = "trap -- 'kill -KILL \$pid 2>/dev/null || true' EXIT" ]; then
    trap - EXIT
  fi
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

finish() {
  local asked=0 question='^: Save data before closing\? '
  check_messages
  [ "${1:-}" = discard ] && expect_message "$question"
  kill -TERM $pid 2>/dev/null || fail "the program had ended before finish"
  local box tick=0
  for _ in $(seq 600); do
    kill -0 $pid 2>/dev/null || break
    if [ "${1:-}" = discard ] && { [ "$asked" = 0 ] || [ $((tick % 20)) = 0 ]; } &&
      grep -E '^marrowlark: message ' "$trace" | sed 's/^marrowlark: message //' | grep -qE "$question"; then
      # N is the box's No button's key. On a busy machine the key may come
      # before the box has the focus, so while the box shows it is given the
      # focus and the key again every 2 s.
      box=$([ "$asked" = 0 ] || box_window)
      if [ "$asked" = 0 ] || [ -n "$box" ]; then
        [ -z "$box" ] || xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key --clearmodifiers n
      fi
      asked=1
    fi
    tick=$((tick + 1))
    sleep 0.1
  done
  reap "the program did not end within 60 s of TERM"
  # Unsaved work that closed without the question would have been lost.
  [ "${1:-}" = discard ] && [ "$asked" = 0 ] && fail "the program closed without asking to save its unsaved work"
  check_messages
}

# shellcheck source=screen_steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_steps.sh"
