#!/usr/bin/env bash
# Scenario: Window > Show/Hide twice gives the dock layout back.
#
# With the left column's docks shown, picks Window > Show/Hide: the docks
# go; picks it again: every dock is back where it was and as large as it
# was, on the screen as in the traced places, however often it is done.
# Showing the docks one by one gave each its default size and squeezed the
# column a little more each round (the Color dock's fields to slivers).
# The settings written at the end still show the docks as open.
#
#   show_hide_layout.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=show_hide_layout.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
config=$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

left_docks="DockColor DockColorHistory DockPalette DockBrushPreview DockBrushControl DockBrush"
# The left docks' traced places, one "NAME X Y W H" line each.
places() {
  local name pos
  for name in $left_docks; do
    pos=$(where dock "$name") || continue
    echo "$name $pos"
  done
}
# The rectangle "X Y W H" around all of them.
column_of() {
  awk 'NR == 1 { x0 = $2; y0 = $3; x1 = $2 + $4; y1 = $3 + $5 }
       { if ($2 < x0) x0 = $2; if ($3 < y0) y0 = $3
         if ($2 + $4 > x1) x1 = $2 + $4; if ($3 + $5 > y1) y1 = $3 + $5 }
       END { if (NR) print x0, y0, x1 - x0, y1 - y0 }'
}

wait_trace '^marrowlark: widget dock DockColor visible=1 '
before=$(places)
[ "$(wc -l <<<"$before")" -ge 4 ] || fail "fewer than four left docks shown at the start: $before"
column=$(column_of <<<"$before")
[ -n "$column" ] || fail "no left column traced"
# The docks' contents paint after their places are traced.
sleep_limit=$((SECONDS + 30))
region_shot before "$column"
while :; do
  sleep 0.5
  region_shot settled "$column"
  [ "$(count_differing 0 "$out/settled.png" "$out/before.png" "$out/settled-difference.png")" = 0 ] && break
  cp "$out/settled.png" "$out/before.png"
  [ "$SECONDS" -lt "$sleep_limit" ] || fail "the left column does not settle; see $out/settled.png"
done

for round in 1 2 3; do
  hidden=$(trace_count '^marrowlark: widget dock DockColor visible=0 ')
  menu_pick menu_Window action_WindowShowHide
  wait_reason="round $round: Show/Hide did not hide the Color dock" \
    wait_trace '^marrowlark: widget dock DockColor visible=0 ' $((hidden + 1))
  shown=$(trace_count '^marrowlark: widget dock DockColor visible=1 ')
  menu_pick menu_Window action_WindowShowHide
  wait_reason="round $round: the second Show/Hide did not bring the Color dock back" \
    wait_trace '^marrowlark: widget dock DockColor visible=1 ' $((shown + 1))
  after=$(places)
  [ "$after" = "$before" ] ||
    fail "round $round: the docks came back elsewhere or at other sizes:" $'\nbefore:\n'"$before"$'\nafter:\n'"$after"
  region_wait "round$round" "$column" same "$out/before.png"
done

finish
for key in color palette brushControl brush; do
  sed -n "/^\[$key\]/,/^\[/p" "$config" | grep -q '^visible=true$' ||
    fail "the settings keep the $key dock closed after Show/Hide: $(sed -n "/^\[$key\]/,/^\[/p" "$config")"
done
echo "$scenario: three rounds of Show/Hide gave back $(wc -l <<<"$before") left docks at their places and sizes"
