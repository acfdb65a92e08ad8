#!/usr/bin/env bash
# Scenario: the view moved by held keys: Space and a drag pans, Space with
# Ctrl (and Alt) zooms by clicks, Space with Shift and a drag turns the
# view, and a short tap of NonConvert puts it upright again.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas and paints a short stroke with the brush; then pans with Space
# held and paints the same screen stroke again. With the engine's reader
# (kvp_probe) the second stroke lies where the pan says: the box of the ink
# grows right and down by the pan divided by the zoom the program traced. No
# pixel is painted by the pan itself (the ink count only grows by the second
# stroke), and the canvas shows the saved picture. The zoom clicks and the
# turn are checked on the screen: the box of the dark pixels in the view
# grows and shrinks by the zoom the program traces, a quarter turn swaps its
# width and height, and upright again it is the box it was, with the canvas
# showing the saved picture.
#
#   view_navigation.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=view_navigation.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The last view the program traced: "ZOOM ROTATION".
view_now() {
  grep -E '^marrowlark: view zoom ' "$trace" | tail -n 1 | sed -E 's/^marrowlark: view zoom ([0-9.]+) rotation ([0-9.-]+) .*/\1 \2/'
}
views() { grep -cE '^marrowlark: view zoom ' "$trace" || true; }
# Waits for one more traced view than the count given.
wait_view() {
  for _ in $(seq 300); do
    [ "$(views)" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "no view traced after $2"
}
ink_box() { "$KVP_PROBE" "$1" | sed -nE 's/^ink ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/\1 \2 \3 \4/p'; }
inked() { "$KVP_PROBE" "$1" | sed -nE 's/^flat [0-9a-f]+ inked ([0-9]+)$/\1/p'; }
# Is |a - b| <= tolerance (integers)?
near() { local d=$(($1 - $2)); [ ${d#-} -le "$3" ]; }

# "W H X Y" of the dark pixels (the ink) the view shows now, from a
# screenshot kept as $out/$1.png; empty when the view shows none.
screen_ink() {
  local place vx vy vw vh box
  place=$(canvas_place) || fail "the program traced no canvas image"
  read -r _ _ _ _ vx vy vw vh _ <<<"$place"
  xdotool mousemove 1279 1023
  im_import -window root -crop "${vw}x$vh+$vx+$vy" +repage "$out/$1.png" || fail "no screenshot"
  box=$(im_convert "$out/$1.png" -colorspace gray -threshold 25% -negate -bordercolor black -border 1 \
    -format '%@' info: 2>/dev/null) || true
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] || return 0
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1))"
}
# Waits until the ink box on screen ($1: label) passes the awk test $2 over
# w, h (and the box before, pw and ph, from $3 $4); the canvas paints in
# steps, so the screen is looked at again for up to 60 s. Leaves the box
# in ink (it fails the scenario itself, so it is not run in a subshell).
wait_ink() {
  local deadline=$((SECONDS + 60)) box=
  while :; do
    box=$(screen_ink "$1")
    if [ -n "$box" ] && awk -v pw="${3:-0}" -v ph="${4:-0}" "{ w = \$1; h = \$2; exit !($2) }" <<<"$box"; then
      ink=$box
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: the ink on screen is '$box', which fails $2 (before: ${3:-} ${4:-})"
    sleep 0.5
  done
}

# The same short stroke on screen, before and after the pan.
stroke() { drag $((cx - 60)) $((cy - 80)) $((cx + 60)) $((cy - 80)) 12; }

stroke
save_as "$out/first.kvp"
read -r ax0 ay0 ax1 ay1 <<<"$(ink_box "$out/first.kvp")"
[ -n "${ay1:-}" ] || fail "the first stroke inked nothing"
first_ink=$(inked "$out/first.kvp")

# Space held: the drag pans by (-80, -60) window pixels, so the same screen
# stroke lands further right and down on the page.
focus_main
n=$(views)
# (Short holds: the keyboard's auto-repeat would start after half a second.)
xdotool mousemove "$cx" "$cy" keydown space mousedown 1
for step in $(seq 1 8); do
  xdotool mousemove $((cx - 10 * step)) $((cy - 15 * step / 2))
done
xdotool mouseup 1 keyup space
sleep 0.5
wait_view "$n" "the pan"
read -r zoom rotation <<<"$(view_now)"

stroke
save_as "$out/panned.kvp"
read -r bx0 by0 bx1 by1 <<<"$(ink_box "$out/panned.kvp")"
# Document pixels the pan moved, by the traced zoom.
px=$(awk -v z="$zoom" 'BEGIN { printf "%d", 80 / z + 0.5 }')
py=$(awk -v z="$zoom" 'BEGIN { printf "%d", 60 / z + 0.5 }')
near "$bx1" $((ax1 + px)) 3 || fail "after a pan of $px px the ink ends at x $bx1, the first stroke at $ax1"
near "$by1" $((ay1 + py)) 3 || fail "after a pan of $py px the ink ends at y $by1, the first stroke at $ay1"
near "$bx0" "$ax0" 1 && near "$by0" "$ay0" 1 || fail "the first stroke moved: $ax0 $ay0 -> $bx0 $by0"
both_ink=$(inked "$out/panned.kvp")
[ "$both_ink" -le $((2 * first_ink + 16)) ] || fail "the pan painted: $first_ink then $both_ink inked"
screen_equals_document "$out/panned.kvp" 0 panned
wait_ink panned-ink 'w > 100 && h > 20'
read -r w0 h0 _ <<<"$ink"

# Space and Ctrl: a click zooms in; with Alt too a click zooms out. A busy
# machine may let the keyboard's auto-repeat release a held key for a moment
# (the window then sees a plain click), so a click whose zoom did not move
# the expected way is tried again, up to three times.
keys_mode_lines() { grep -cE "^marrowlark: keys mode $1\$" "$trace" || true; }
zoom_click() {
  local mode=$1 from=$2 sign=$3 keys=$4 got
  for _ in 1 2 3; do
    local n m
    n=$(views)
    m=$(keys_mode_lines "$mode")
    xdotool mousemove "$cx" "$cy"
    for k in $keys; do xdotool keydown "$k"; done
    for _ in $(seq 50); do [ "$(keys_mode_lines "$mode")" -gt "$m" ] && break; sleep 0.1; done
    xdotool click 1
    for _ in $(seq 100); do [ "$(views)" -gt "$n" ] && break; sleep 0.1; done
    for k in $keys; do xdotool keyup "$k"; done
    sleep 0.3
    read -r got _ <<<"$(view_now)"
    awk -v a="$got" -v b="$from" -v s="$sign" 'BEGIN { exit !(s * (a - b) > 0) }' && { echo "$got"; return 0; }
  done
  echo "$got"
  return 1
}
zoom_in=$(zoom_click 6 "$zoom" 1 "space ctrl") || fail "Space+Ctrl click: zoom $zoom -> $zoom_in"
# On screen the ink grows by the traced zoom (within a tenth: the
# threshold's edge pixels), and a zoom that did not reach the screen
# leaves it as it was.
grow=$(awk -v a="$zoom_in" -v b="$zoom" 'BEGIN { print a / b }')
awk -v g="$grow" 'BEGIN { exit !(g > 1.15) }' || fail "Space+Ctrl click zoomed by only $grow"
wait_ink zoomed-in-ink "w > pw * $grow * 0.9 && w < pw * $grow * 1.1 && h > ph * $grow * 0.9 && h < ph * $grow * 1.1" "$w0" "$h0"
read -r w1 h1 _ <<<"$ink"
zoom_out=$(zoom_click 7 "$zoom_in" -1 "space ctrl alt") || fail "Space+Ctrl+Alt click: zoom $zoom_in -> $zoom_out"
shrink=$(awk -v a="$zoom_out" -v b="$zoom_in" 'BEGIN { print a / b }')
wait_ink zoomed-out-ink "w > pw * $shrink * 0.9 && w < pw * $shrink * 1.1 && h > ph * $shrink * 0.9 && h < ph * $shrink * 1.1" "$w1" "$h1"
read -r w2 h2 _ <<<"$ink"

# Space and Shift: a quarter circle about the middle of the view turns it
# by a quarter.
n=$(views)
xdotool keydown space keydown shift
sleep 0.3
xdotool mousemove $((cx + 150)) "$cy" mousedown 1
for step in $(seq 1 12); do
  read -r mx my <<<"$(awk -v s="$step" -v x="$cx" -v y="$cy" 'BEGIN { a = s * 3.14159265 / 24; printf "%d %d", x + 150 * cos(a), y + 150 * sin(a) }')"
  xdotool mousemove "$mx" "$my"
done
xdotool mouseup 1
sleep 0.3
xdotool keyup shift keyup space
wait_view "$n" "the turn"
read -r _ turned <<<"$(view_now)"
awk -v r="$turned" 'BEGIN { exit !((r > 80 && r < 100) || (r > 260 && r < 280)) }' ||
  fail "a quarter circle turned the view to $turned degrees"
# On screen the wide ink now stands: its width and height swap (within a
# tenth and the few degrees the turn is off a quarter).
wait_ink turned-ink "w > ph * 0.85 - 4 && w < ph * 1.15 + 4 && h > pw * 0.85 - 4 && h < pw * 1.15 + 4" "$w2" "$h2"

# A short tap of NonConvert: upright again.
n=$(views)
xdotool key Muhenkan
wait_view "$n" "the NonConvert tap"
read -r _ upright <<<"$(view_now)"
awk -v r="$upright" 'BEGIN { exit !(r == 0) }' || fail "NonConvert left the view at $upright degrees"
wait_ink upright-ink "w >= pw - 2 && w <= pw + 2 && h >= ph - 2 && h <= ph + 2" "$w2" "$h2"
screen_equals_document "$out/panned.kvp" 0 upright

finish
echo "view_navigation.sh: panned ($px, $py) at zoom $zoom, zoomed $zoom_in and $zoom_out, turned $turned"
