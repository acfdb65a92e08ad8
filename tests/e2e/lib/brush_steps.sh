# Steps for the brush list. Needs trace_steps.sh (written_brush_list brings
# it in), and for choose rx ry rw rh: the place of the list's first row (the
# "BrushListRow" trace line).

# The entries made current, one a line, from trace line $1 on.
brushes_since() { tail -n +"$1" "$trace" | sed -nE 's/^marrowlark: brush (-?[0-9]+)$/\1/p'; }

# Makes entry k current: a click into the list, Home, then Shift+Down k
# times (plain Down turns the view over), waited for in the trace. The
# click may land on another entry of a scrolled list, even on k itself, so
# k counts only when it follows k - 1 (or for entry 0 and 1, where the
# click cannot be k's, as the last line). A busy machine may take its time:
# a try lasts while the trace grows, up to 20 s past its last line and
# 2 minutes in all.
# Keys have been seen to stop part way on a loaded two-core machine, the
# program alive and the list answering the next click: the choice is tried
# again then, up to three times, and each stop is told with what the trace
# says of the entries and refusals.
choose_once() {
  local k=$1 from seen last quiet=0 turns=0 sent=0
  from=$(($(wc -l <"$trace") + 1))
  focus_main
  # Two clicks in quick succession on one spot are a double click, which
  # opens the brush editor: each click lands a little beside the one before.
  choose_clicks=$((${choose_clicks:-0} + 1))
  xdotool mousemove $((rx + rw / 3 + (choose_clicks % 2) * rw / 6)) $((ry + rh / 2)) click 1 || sent=$?
  xdotool key Home || sent=$?
  if [ "$k" -gt 0 ]; then xdotool key --repeat "$k" --delay 10 shift+Down || sent=$?; fi
  last=$(wc -l <"$trace")
  while [ "$quiet" -lt 200 ] && [ "$turns" -lt 1200 ]; do
    turns=$((turns + 1))
    case $k in
      0) [ "$(grep -E '^marrowlark: brush ' "$trace" | tail -n 1)" = "marrowlark: brush 0" ] && return 0 ;;
      1) [ "$(brushes_since "$from" | tail -n 1)" = 1 ] && return 0 ;;
      *) [ "$(brushes_since "$from" | tail -n 2 | tr '\n' ' ')" = "$((k - 1)) $k " ] && return 0 ;;
    esac
    kill -0 $pid 2>/dev/null || fail "the program ended while choosing brush $k"
    sleep 0.1
    seen=$(wc -l <"$trace")
    if [ "$seen" -ne "$last" ]; then last=$seen quiet=0; else quiet=$((quiet + 1)); fi
  done
  echo "${scenario:-scenario}: choosing brush $k stopped at entry $(brushes_since "$from" | tail -n 1);" \
    "refusals: $(tail -n +"$from" "$trace" | grep -c ' refused: ' || true); xdotool's status $sent"
  return 1
}
choose() {
  for _ in 1 2 3; do
    choose_once "$1" && return 0
  done
  return 1
}

# current_script_brush LIST NAME: points the first script brush ("program")
# of the brush list file LIST (its marker.bs) at the script NAME of the
# brush-script folder and makes it the list's current brush, for the next
# start; its entry goes to index.
current_script_brush() {
  local entry
  entry=$(grep -E '^ *<Brush ' "$1" | grep -nE 'type="program"' | head -n 1 | cut -d: -f1) ||
    fail "no script brush in the list"
  [ -n "$entry" ] || fail "no script brush in the list"
  index=$((entry - 1))
  sed -i -E "s/(type=\"program\"[^>]*) file=\"marker\.bs\"/\1 file=\"$2\"/; s/<Active index=\"[0-9]+\"/<Active index=\"$index\"/" "$1"
  grep -q "file=\"$2\"" "$1" || fail "the list holds no marker.bs to point at the script"
}

# written_brush_list: the program's first run, started (lib/program_start.sh)
# and ended the ordinary way, so that it writes its brush list, list_file in
# the data folder data; fails when there is none.
written_brush_list() {
  list_file=$data/BrushNew.xml
  # shellcheck source=program_start.sh
  source "$(dirname "${BASH_SOURCE[0]}")/program_start.sh"
  finish
  [ -s "$list_file" ] || fail "no $list_file after the first run"
}
