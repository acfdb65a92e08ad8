# What the screen shows, sourced with lib/trace_steps.sh: ImageMagick under
# its Debian names, and the check that the canvas shows the saved document.

# ImageMagick 6 by the names Debian installs it under, never whatever comes
# first on PATH; a missing one fails the scenario with its package.
im_tool() {
  local path=/usr/bin/$1-im6.q16
  shift
  if [ ! -x "$path" ]; then
    echo "$scenario: $path is missing: tools/install-deps installs it (Debian package imagemagick)" >&2
    fail "$path is missing (Debian package imagemagick)"
  fi
  "$path" "$@"
}
im_import() { im_tool import "$@"; }
im_convert() { im_tool convert "$@"; }
im_compare() { im_tool compare "$@"; }
im_identify() { im_tool identify "$@"; }

# How many pixels of two same-sized pictures differ by more than the fuzz
# (a percentage of the channel range); fails unless compare gives a number.
count_differing() {
  local fuzz=$1 a=$2 b=$3 diff=$4 result status=0
  result=$(im_compare -fuzz "$fuzz%" -metric AE "$a" "$b" "$diff" 2>&1) || status=$?
  # compare answers 0 when alike, 1 when not, 2 when it could not compare.
  [ "$status" -le 1 ] || fail "compare cannot compare $a and $b: $result"
  result=${result%% *}
  [[ "$result" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count for $a and $b: $result"
  echo "$result"
}

# The canvas image's place from the program's last trace of it:
# "IX IY IW IH VX VY VW VH ZOOM ROTATION MIRROR CHECKER" (the image's screen
# rectangle, the view's, the zoom, the turn in degrees, 1 while mirrored,
# and the checkerboard's square size). A new window traces its place just
# after the document's name, so until the first place comes it is waited
# for, up to 60 s.
canvas_place() {
  local line r='^marrowlark: canvas image ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) view ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) zoom ([0-9.]+) rotation (-?[0-9.]+) mirror ([01]) checker ([0-9]+)'
  for _ in $(seq 600); do
    line=$(grep -E '^marrowlark: canvas image ' "$trace" | tail -n 1) || true
    [ -n "$line" ] && break
    sleep 0.1
  done
  [[ "$line" =~ $r ]] || return 1
  local m=("${BASH_REMATCH[@]}")
  echo "${m[3]} ${m[4]} ${m[1]} ${m[2]} ${m[7]} ${m[8]} ${m[5]} ${m[6]} ${m[9]} ${m[10]} ${m[11]} ${m[12]}"
}

# screen_equals_document SAVED.kvp [TOLERANCE] [LABEL]
# What the canvas shows of the image equals the engine's flatten of the
# saved document composed as the canvas shows it (its background, or the
# checkerboard under transparency), scaled to the shown size. TOLERANCE is
# how many pixels may differ (default 0; the caller says why it allows
# more): by more than 2 levels at 100 % (40 when the view is scaled; see
# below) from every pixel around the same place in the other picture, so
# the screen's rounding of an edge by a pixel is no difference. The buttons the canvas windows draw over
# the view (their traced places) are left out of both pictures. The canvas
# paints in steps, so the screen is looked at again until it fits or 60 s pass; then
# the scenario fails with both pictures and their difference kept in $out
# as LABEL-screen.png, LABEL-document.png and LABEL-difference.png. The
# pointer is moved off the canvas first, so the brush outline is not shown.
# mask_overlays PICTURE X0 Y0 [FROM]
# Paints black, in PICTURE (a crop of the screen whose top left corner is
# X0,Y0), every place where the trace says a canvas window drew one of its
# share buttons over the view (each place one was ever put: one that moved
# since only hides a little more); with FROM (a picture of the same size),
# copies FROM's pixels there instead, so a comparison of the two finds
# nothing in those places and their surroundings are compared as usual.
mask_overlays() {
  local picture=$1 x0=$2 y0=$3 from=${4:-} w h x y draws=()
  while read -r w h x y; do
    # A pixel wider each way: a scrolled view may place a button a pixel
    # from its traced place, as it does the image.
    draws+=(-draw "rectangle $((x - x0 - 1)),$((y - y0 - 1)) $((x - x0 + w)),$((y - y0 + h))")
  done < <(sed -nE 's/^marrowlark: widget share [a-z]+ visible=1 ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2 \3 \4/p' "$trace" | sort -u)
  [ ${#draws[@]} = 0 ] && return 0
  if [ -z "$from" ]; then
    im_convert "$picture" -fill black "${draws[@]}" "$picture"
    return
  fi
  im_convert "$picture" -fill black -colorize 100 -fill white "${draws[@]}" "$picture.mask.png" &&
    im_convert "$picture" "$from" "$picture.mask.png" -composite "$picture"
}

# The levels a screen pixel may part from the composed document by at the
# view's zoom ZOOM (as canvas_place gives it). At 100 % the view shows the
# document's own pixels: measured, every scenario's screen equals the
# composed document exactly, but for the view's placement, which a scrolled
# image can round a pixel away from the traced place (so a pixel may match
# a neighbour); 2 levels spare. Shrunk, the canvas's filter and the probe's
# averaging part by at most 31 levels (measured over every scenario's plain
# pictures): 40 allowed. screen_fuzz: the same for the canvas's zoom now.
fuzz_at_zoom() { if [ "$1" = 1.0000 ]; then echo 2; else echo 40; fi; }
screen_fuzz() {
  local place
  place=$(canvas_place) || fail "the program traced no canvas image"
  fuzz_at_zoom "$(cut -d' ' -f9 <<<"$place")"
}
screen_equals_document() {
  local saved=$1 tolerance=${2:-0} label=${3:-screen} place
  local ix iy iw ih vx vy vw vh zoom rotation mirror checker x0 y0 x1 y1 crop result differing= worst= fuzz radius
  check_messages
  [ -s "$saved" ] || fail "$label: no saved document $saved"
  local screen=$out/$label-screen.png document=$out/$label-document.png
  local whole=$out/$label-whole.png difference=$out/$label-difference.png
  local deadline=$((SECONDS + 60))
  xdotool mousemove 1279 1023
  while :; do
    place=$(canvas_place) || fail "$label: the program traced no canvas image"
    read -r ix iy iw ih vx vy vw vh zoom rotation mirror checker <<<"$place"
    [ "$rotation" = 0.00 ] && [ "$mirror" = 0 ] || fail "$label: the view is turned or mirrored ($place)"
    # The part of the image inside the view.
    x0=$((ix > vx ? ix : vx)) y0=$((iy > vy ? iy : vy))
    x1=$((ix + iw < vx + vw ? ix + iw : vx + vw)) y1=$((iy + ih < vy + vh ? iy + ih : vy + vh))
    [ "$x1" -gt "$x0" ] && [ "$y1" -gt "$y0" ] || fail "$label: no part of the image is in view ($place)"
    "$KVP_PROBE" --shown "$saved" "$iw" "$ih" "$checker" "$whole" >/dev/null ||
      fail "$label: kvp_probe cannot compose $saved"
    crop="$((x1 - x0))x$((y1 - y0))"
    im_convert "$whole" -crop "$crop+$((x0 - ix))+$((y0 - iy))" +repage -alpha off "$document" ||
      fail "$label: cannot crop the composed document"
    im_import -window root -crop "$crop+$x0+$y0" +repage "$screen" || fail "$label: no screenshot"
    mask_overlays "$screen" "$x0" "$y0" "$document" ||
      fail "$label: cannot leave the view's buttons out"
    im_convert "$screen" -depth 8 "rgb:$out/$label-screen.rgb" &&
      im_convert "$document" -depth 8 "rgb:$out/$label-document.rgb" || fail "$label: cannot read the pictures"
    fuzz=$(fuzz_at_zoom "$zoom")
    result=$("$KVP_PROBE" --differ $((x1 - x0)) $((y1 - y0)) "$fuzz" "$out/$label-screen.rgb" \
      "$out/$label-document.rgb" "$out/$label-difference.rgb" 1) || fail "$label: kvp_probe cannot compare"
    read -r _ differing _ worst <<<"$result"
    [[ "$differing" =~ ^[0-9]+$ ]] || fail "$label: no count of differing pixels: $result"
    [ "$differing" -le "$tolerance" ] && break
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.5
  done
  im_convert -size "$crop" -depth 8 "rgb:$out/$label-difference.rgb" "$difference" ||
    fail "$label: cannot write the difference picture"
  [ "$differing" -le "$tolerance" ] ||
    fail "$label: the canvas does not show $saved: $differing pixels differ (at most $tolerance allowed);" \
      "see $screen, $document and $difference"
  echo "$scenario: $label: the screen shows $saved ($differing of $((x1 - x0))x$((y1 - y0)) pixels differ by more than $fuzz levels at zoom $zoom; the farthest by $worst)"
}

# A rectangle "X Y W H" of the screen: region_shot NAME RECT keeps it as
# $out/NAME.png. region_wait NAME RECT same|differs PICTURE looks at it
# again until it is alike to PICTURE (no pixel off by more than 2 % of the
# channel range) or unlike it (at least 20 pixels off), for up to 60 s, and
# fails with the last look and its difference kept beside it.
region_shot() {
  local x y w h
  read -r x y w h <<<"$2"
  im_import -window root -crop "${w}x$h+$x+$y" +repage "$out/$1.png" || fail "no screenshot $1"
}
region_wait() {
  local name=$1 rect=$2 want=$3 picture=$4 differing deadline=$((SECONDS + 60))
  [ -s "$picture" ] || fail "$name: no picture $picture"
  while :; do
    region_shot "$name" "$rect"
    differing=$(count_differing 2 "$out/$name.png" "$picture" "$out/$name-difference.png")
    case "$want" in
      same) [ "$differing" = 0 ] && return 0 ;;
      differs) [ "$differing" -ge 20 ] && return 0 ;;
      *) fail "region_wait: no such wish '$want'" ;;
    esac
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "$name: in 60 s the screen at $rect did not become $want ($differing pixels differ from $picture);" \
        "see $out/$name.png and $out/$name-difference.png"
    sleep 0.5
  done
}
# The colour "#RRGGBB" of the screen's pixel X Y.
screen_pixel() {
  im_import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | grep -oiE '#[0-9A-F]{6}' | head -n 1
}

# region_contrast PICTURE "X Y W H": how far the ink of that part of a
# screenshot stands from its ground, as the contrast ratio of their
# luminances (1 to 21) times 100. The ground is the median pixel; the ink
# is the pixel 3 % of the way in from the end farther from it, so a stray
# pixel or two does not count as a drawing.
region_contrast() {
  local x y w h
  read -r x y w h <<<"$2"
  im_convert "$1" -crop "${w}x$h+$x+$y" +repage -alpha off -depth 8 txt:- |
    grep -oiE '#[0-9A-F]{6}' |
    awk 'function hex(s) { return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
         function lin(c) { c /= 255; return c <= 0.03928 ? c / 12.92 : exp(2.4 * log((c + 0.055) / 1.055)) }
         { s = toupper(substr($0, 2)); print 0.2126 * lin(hex(substr(s, 1, 2))) + 0.7152 * lin(hex(substr(s, 3, 2))) + 0.0722 * lin(hex(substr(s, 5, 2))) }' |
    sort -g |
    awk '{ l[NR] = $1 } END {
           if (NR == 0) { print 0; exit }
           k = int(NR * 0.03); g = l[int(NR / 2) + 1]
           a = (l[NR - k] + 0.05) / (g + 0.05); b = (g + 0.05) / (l[1 + k] + 0.05)
           print int(100 * (a > b ? a : b)) }'
}

# The cursor the X server shows at a screen point once it has settled: the
# same picture read twice in a row (10 s at most), as cursor_probe's line;
# each reading is kept in $out/cursors.txt.
cursor_at() {
  local was now deadline=$((SECONDS + 10))
  [ -x "${CURSOR_PROBE:-}" ] || fail "CURSOR_PROBE names no program"
  xdotool mousemove "$1" "$2"
  was=$("$CURSOR_PROBE") || fail "cursor_probe read no cursor"
  while :; do
    sleep 0.2
    now=$("$CURSOR_PROBE") || fail "cursor_probe read no cursor"
    [ "$now" = "$was" ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "the cursor at $1,$2 did not settle"
    was=$now
  done
  echo "$1,$2 $now" >>"$out/cursors.txt"
  echo "$now"
}
