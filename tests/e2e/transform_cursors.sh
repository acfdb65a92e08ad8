#!/usr/bin/env bash
# Scenario: the cursor tells what a press does over a selection and over the
# transform box's handles.
#
# Paints a stroke and selects a rectangle over it. With the rectangle
# selection tool the cursor over the selection (a drag moves it) is not the
# one beside it (a drag selects). Then Ctrl+T: the cursor the X server shows
# (read with cursor_probe) over a corner handle, over an edge handle,
# inside the box and outside it are four different cursors: sizing from a
# corner, sizing from an edge, moving and turning.
#
#   transform_cursors.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=transform_cursors.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
[ -x "${CURSOR_PROBE:-}" ] || fail "CURSOR_PROBE names no program"
# Fails unless the cursors of two places differ.
differ() {
  [ "$2" != "$4" ] || fail "the cursor is the same $1 and $3: $2"
}

key b
drag $((cx - 120)) "$cy" $((cx + 120)) $((cy + 20)) 12
press tool selectToolAction
wait_trace '^marrowlark: tool selectToolAction$'
drag $((cx - 80)) $((cy - 60)) $((cx + 80)) $((cy + 60)) 10

over=$(cursor_at "$cx" "$cy")
beside=$(cursor_at $((cx + 150)) $((cy - 100)))
differ "over the selection" "$over" "beside it" "$beside"

shown=$(trace_count '^marrowlark: transform handles')
focus_main
xdotool key --clearmodifiers ctrl+t
wait_trace '^marrowlark: transform handles' $((shown + 1))
# The box's handles on the screen: its outline's points, the corners and
# the middles of the edges.
read -r -a handles <<<"$(grep -E '^marrowlark: transform handles' "$trace" | tail -n 1 | cut -d' ' -f4-)"
[ "${#handles[@]}" -ge 4 ] || fail "the box traced no handles: ${handles[*]}"
# The top-left corner: the handle with the smallest x + y; an edge's middle:
# the handle nearest the middle of the top edge.
best=
for h in "${handles[@]}"; do
  IFS=, read -r x y <<<"$h"
  [ -z "$best" ] || [ $((x + y)) -lt $((bx + by)) ] && { best=$h; bx=$x; by=$y; }
done
IFS=, read -r kx ky <<<"$best"
top=
for h in "${handles[@]}"; do
  IFS=, read -r x y <<<"$h"
  d=$(((x - cx) * (x - cx) + (y - ky) * (y - ky)))
  [ -z "$top" ] || [ "$d" -lt "$td" ] && { top=$h; td=$d; }
done
IFS=, read -r ex ey <<<"$top"
[ "$ex,$ey" != "$kx,$ky" ] || fail "no edge handle apart from the corner: ${handles[*]}"

corner=$(cursor_at "$kx" "$ky")
edge=$(cursor_at "$ex" "$ey")
inside=$(cursor_at $((cx + 30)) $((cy + 25)))
outside=$(cursor_at $((kx - 40)) $((ky - 40)))
differ "over a corner" "$corner" "inside the box" "$inside"
differ "over an edge" "$edge" "inside the box" "$inside"
differ "over a corner" "$corner" "over an edge" "$edge"
differ "outside the box" "$outside" "inside the box" "$inside"
differ "outside the box" "$outside" "over a corner" "$corner"

focus_main
xdotool key --clearmodifiers Escape
finish discard
echo "$scenario: corner $corner, edge $edge, inside $inside, outside $outside"
