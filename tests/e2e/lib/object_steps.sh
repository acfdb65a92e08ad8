# The pointer steps of the object scenarios, sourced after lib/trace_steps.sh
# (lib/own_start.sh, which sets work): keys into the main window, drags
# waited for until the canvas has finished them, the screen point of a
# document point of a 600 by 400 document from the canvas's traced place
# ($place, set by the scenario), and the documents kvp_probe makes and lists.

key() {
  focus_main
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}
# A drag of the left button through the screen points given (x y pairs).
drag_path() {
  pen_mark
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  shift 2
  while [ $# -ge 2 ]; do
    xdotool mousemove "$1" "$2"
    shift 2
  done
  xdotool mouseup 1
  pen_wait
}
# drag X0 Y0 X1 Y1 [STEPS]: a straight drag in steps (10 by default).
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=${5:-10} points=()
  for step in $(seq 1 "$steps"); do
    points+=($((x0 + (x1 - x0) * step / steps)) $((y0 + (y1 - y0) * step / steps)))
  done
  drag_path "$x0" "$y0" "${points[@]}"
}
place=
# The screen point of a document point (whole pixels).
screen_of() {
  local ix iy iw ih
  read -r ix iy iw ih _ <<<"$place"
  echo $((ix + $1 * iw / 600)) $((iy + $2 * ih / 400))
}
# Whether the number $1 lies within $3 of $2 (decimals allowed).
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }

# open_made_document FILE: starts the program on FILE (a document the
# probe made), waits until it is ready with FILE open, and focuses it; the
# window is then sized as fit_window does and the document fitted to it.
open_made_document() {
  "$program" "$1" >"$trace" 2>&1 &
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "no main window"
  wait_trace '^marrowlark: ready$'
  wait_trace "^marrowlark: document $1\$"
  focus_main
  fit_window
  # The document fits the window as it would have opened in it (Ctrl+0).
  [ -z "${window_size-1024x819}" ] && return 0
  local placed
  placed=$(trace_count '^marrowlark: canvas image ')
  xdotool key --clearmodifiers ctrl+0
  wait_trace '^marrowlark: canvas image ' $((placed + 1))
}

# probe_list OPTION WHAT FILE: what kvp_probe --OPTION lists of FILE (its
# WHAT: strokes, materials, objects), one a line.
probe_list() { "$KVP_PROBE" "--$1" "$3" || fail "kvp_probe cannot read the $2 of $3"; }
# made_document KIND WHAT: the document kvp_probe --make-KIND writes, as
# $work/KIND.kvp, with its WHAT (probe_list KIND) in $out/start.WHAT.txt for
# the scenario to check what it starts from.
made_document() {
  "$KVP_PROBE" "--make-$1" "$work/$1.kvp" || fail "kvp_probe wrote no document"
  probe_list "$1" "$2" "$work/$1.kvp" >"$out/start.$2.txt"
}
