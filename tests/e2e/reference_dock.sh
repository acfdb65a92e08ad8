#!/usr/bin/env bash
# Scenario: the preference dialogs and the reference dock.
#
# Starts the program under a virtual X server with its own folders and
# makes a new canvas. Opens File > Environment Settings (Ctrl+K) and File >
# Brush Environment Settings, and checks that OK writes their keys into
# Config.ini at once, while the program runs, with the values the dialogs
# show: a rotation step of 45 and a pressure gamma of 1.5 kept from the
# file (neither is the default), and the wheel's direction the space key
# turned round in the first dialog. Then shows the reference dock
# (Window > Reference), imports a half red, half blue picture whose suffix
# is in capitals through the dock's add menu, checks the dock shows both
# colours on the screen, turns the eyedropper on, picks the red half, paints
# a stroke and checks in the saved file (kvp_probe) that the stroke is red.
# Leaves screenshots of the dialogs and of the dock beside the files.
#
#   reference_dock.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=reference_dock.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
config=$data/Config.ini

# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n\n[env]\nrotate=45\nbrushPressureGamma=1.5\n' >"$config"
picture=$work/halves.PNG
im_convert -size 20x30 xc:'#FF0000' -size 20x30 xc:'#0000FF' +append "png:$picture"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# Waits up to 60 s for Config.ini to hold the key $1.
config_has() {
  for _ in $(seq 600); do
    grep -qE "^$1=" "$config" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "Config.ini has no $1"
}

# ---- The two preference dialogs: OK stores their keys at once.
grep -qE '^rightHanded=' "$config" && fail "Config.ini holds env/rightHanded before the dialog"
focus_main
xdotool key --clearmodifiers ctrl+k
dialog=$(visible_window '^Environment Setting$') || fail "no environment settings dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
im_import -window root "$out/environment.png" || true
# The first control, the wheel's direction, has the focus.
grep -qE '^wheel=' "$config" && fail "Config.ini holds env/wheel before the dialog"
xdotool key space Return
config_has rightHanded
config_has rotate
grep -qE '^rightHanded=true$' "$config" || fail "the dominant hand is not stored as right-handed"
grep -qE '^rotate=45$' "$config" || fail "the rotation step is not the 45 the dialog showed: $(grep -E '^rotate=' "$config")"
grep -qE '^wheel=true$' "$config" || fail "the wheel's direction turned in the dialog is not stored: $(grep -E '^wheel=' "$config")"

menu_pick menu_File action_FileEnvBrush
dialog=$(visible_window '^Brush Environment Settings$') || fail "no brush environment settings dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
im_import -window root "$out/brush_environment.png" || true
xdotool key Return
config_has brushPressureGamma
config_has tabletAPI3
grep -qE '^brushPressureGamma=1\.5$' "$config" ||
  fail "the pressure gamma is not the 1.5 the dialog showed: $(grep -E '^brushPressureGamma=' "$config")"

# ---- The reference dock.
menu_pick menu_Window action_WindowReference
wait_trace '^marrowlark: widget reftool 0 visible=1 '
press reftool 0
wait_trace '^marrowlark: menu ReferenceAdd open$'
pick_menu_item action_ReferenceFromFile
dialog=$(visible_window '^Open$') || fail "no file dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$picture"
xdotool key Return
wait_trace '^marrowlark: reference shows halves.PNG 40x30$'

pos=$(where panel ReferenceView) || fail "no reference viewer"
read -r vx vy vw vh <<<"$pos"
cx=$((vx + vw / 2))
cy=$((vy + vh / 2))
# The picture is fitted around the viewer's middle: red left of it, blue right.
xdotool mousemove $((cx - 300)) $((cy + 300))
shown=""
for _ in $(seq 600); do
  im_import -window root "$out/reference.png" || true
  left=$(im_convert "$out/reference.png" -crop 1x1+$((cx - 4))+$cy txt:- | grep -oiE '#[0-9A-F]{6}' | head -n 1 || true)
  right=$(im_convert "$out/reference.png" -crop 1x1+$((cx + 4))+$cy txt:- | grep -oiE '#[0-9A-F]{6}' | head -n 1 || true)
  shown="$left $right"
  [ "$shown" = "#FF0000 #0000FF" ] && break
  sleep 0.1
done
[ "$shown" = "#FF0000 #0000FF" ] || fail "the reference viewer shows $shown, not red beside blue"

# The eyedropper takes the red half's colour as the painting colour.
press reftool 5
xdotool mousemove $((cx - 4)) $cy click 1

pos=$(where documents -) || fail "no document area"
read -r dx dy dw dh <<<"$pos"
pen_mark
xdotool mousemove $((dx + dw / 3)) $((dy + dh / 2)) mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((dx + dw / 3 + step * 6)) $((dy + dh / 2 + step * 2))
done
xdotool mouseup 1
pen_wait
saved=$out/picked.kvp
save_as "$saved"
"$KVP_PROBE" "$saved" "$out/flat.png" >"$out/probe.txt" || fail "the saved file does not read back"
red=$(im_convert "$out/flat.png" txt:- | grep -ciE '#FF0000(FF)? ' || true)
[ "$red" -ge 20 ] || fail "the stroke is not the picked red ($red red pixels)"

finish
echo "reference_dock.sh: $red red pixels"
