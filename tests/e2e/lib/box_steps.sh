# Steps for the Ctrl+T box, sourced after lib/trace_steps.sh: where the box
# of the last commit lies on the screen, what the canvas shows away from the
# box's marks while it is up, and where the selection's outline lies.

# "X,Y X,Y X,Y X,Y": the screen corners (top-left, top-right, bottom-right,
# bottom-left) of the box of the last plain transform committed, from its
# trace line and the canvas's place; returns 1 when either is missing.
committed_box_corners() {
  local line place ix iy zoom
  line=$(grep -E '^marrowlark: transform commit ' "$trace" | tail -n 1)
  [ -n "$line" ] || return 1
  place=$(canvas_place) || return 1
  read -r ix iy _ _ _ _ _ _ zoom _ <<<"$place"
  # marrowlark: transform commit source X Y W H centre CX CY angle A scale SX SY ...
  awk -v ix="$ix" -v iy="$iy" -v z="$zoom" '{
    w = $7 * $15 / 2; h = $8 * $16 / 2; cx = $10; cy = $11; a = $13
    split("-1 1 1 -1", u, " "); split("-1 -1 1 1", v, " ")
    for (k = 1; k <= 4; ++k) {
      x = cx + cos(a) * u[k] * w - sin(a) * v[k] * h
      y = cy + sin(a) * u[k] * w + cos(a) * v[k] * h
      printf "%s%d,%d", (k > 1 ? " " : ""), int(ix + x * z + 0.5), int(iy + y * z + 0.5)
    }
    print ""
  }' <<<"$line"
}

# The image's part inside the view, "X0 Y0 X1 Y1" on the screen, and the
# saved document composed as the canvas shows it, cropped to that part,
# into $2; from the program's last trace of the canvas.
shown_part() {
  local saved=$1 document=$2 place ix iy iw ih vx vy vw vh checker x0 y0 x1 y1
  place=$(canvas_place) || fail "the program traced no canvas image"
  read -r ix iy iw ih vx vy vw vh _ _ _ checker <<<"$place"
  x0=$((ix > vx ? ix : vx)) y0=$((iy > vy ? iy : vy))
  x1=$((ix + iw < vx + vw ? ix + iw : vx + vw)) y1=$((iy + ih < vy + vh ? iy + ih : vy + vh))
  [ "$x1" -gt "$x0" ] && [ "$y1" -gt "$y0" ] || fail "no part of the image is in view ($place)"
  "$KVP_PROBE" --shown "$saved" "$iw" "$ih" "$checker" "$document.whole.png" >/dev/null ||
    fail "kvp_probe cannot compose $saved"
  im_convert "$document.whole.png" -crop "$((x1 - x0))x$((y1 - y0))+$((x0 - ix))+$((y0 - iy))" \
    +repage -alpha off "$document" || fail "cannot crop the composed document"
  echo "$x0 $y0 $x1 $y1"
}

# The corners "X,Y ..." moved by (-X0, -Y0), as ImageMagick's draw takes them.
shifted_points() {
  local p out=
  for p in $1; do out+="$((${p%,*} - $2)),$((${p#*,} - $3)) "; done
  echo "$out"
}

# handle_at PICTURE X Y: a handle square lies on (X, Y) of the picture,
# give or take two pixels: a dark square ring 6 to 10 pixels a side round
# a light middle, on any ground. The box's edges alone, crossing there, are
# thin lines: they neither darken a whole ring nor light a whole middle.
handle_at() {
  im_convert "$1[15x15+$(($2 - 7))+$(($3 - 7))]" -colorspace gray -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { v[$1, $2] = $3 }
      END {
        for (n = 6; n <= 10; ++n)
          for (ty = 0; ty + n <= 15; ++ty)
            for (tx = 0; tx + n <= 15; ++tx) {
              mx = tx + int(n / 2); my = ty + int(n / 2)
              if (mx < 5 || mx > 9 || my < 5 || my > 9)
                continue
              ring = 0
              for (d = 0; d < n; ++d)
                ring += (v[tx + d, ty] < 64) + (v[tx + d, ty + n - 1] < 64) + \
                        (v[tx, ty + d] < 64) + (v[tx + n - 1, ty + d] < 64)
              middle = 0
              for (y = -1; y <= 0; ++y)
                for (x = -1; x <= 0; ++x)
                  middle += v[mx + x, my + y] > 200
              if (ring >= 4 * n - 3 && middle == 4)
                exit 0
            }
        exit 1
      }'
}

# screen_away_from_box SAVED.kvp CORNERS TOLERANCE LABEL
# While the box is up: the canvas shows SAVED.kvp, composed as the canvas
# shows it, everywhere but a band along the box's outline (CORNERS: its four
# screen corners "X,Y"), where its edges and handles lie, with at most
# TOLERANCE pixels differing (the caller says why it allows any) as the
# screen check of lib/screen_steps.sh counts them; and a handle shows on
# each corner and in the middle of each edge that lies in view. Looked at again until it fits
# or 60 s pass; then fails with the pictures kept as LABEL-*.png in $out.
screen_away_from_box() {
  local saved=$1 corners=$2 tolerance=$3 label=$4 part x0 y0 x1 y1 crop points
  local screen=$out/$label-screen.png document=$out/$label-document.png differing= missing=
  local deadline=$((SECONDS + 60)) c=() k a b mx my result point
  check_messages
  xdotool mousemove 1279 1023
  part=$(shown_part "$saved" "$document")
  read -r x0 y0 x1 y1 <<<"$part"
  crop="$((x1 - x0))x$((y1 - y0))"
  points=$(shifted_points "$corners" "$x0" "$y0")
  read -r -a c <<<"$points"
  [ "${#c[@]}" = 4 ] || fail "$label: the box has no four corners: $corners"
  # The band covers the edges and the handle squares on them.
  im_convert "$document" -fill none -stroke black -strokewidth 16 -draw "polygon $points" \
    -depth 8 "rgb:$out/$label-document.rgb" || fail "$label: cannot mask the document"
  while :; do
    im_import -window root -crop "$crop+$x0+$y0" +repage "$screen" || fail "$label: no screenshot"
    im_convert "$screen" -fill none -stroke black -strokewidth 16 -draw "polygon $points" \
      -depth 8 "rgb:$out/$label-screen.rgb" || fail "$label: cannot mask the screen"
    result=$("$KVP_PROBE" --differ $((x1 - x0)) $((y1 - y0)) "$(screen_fuzz)" "$out/$label-screen.rgb" \
      "$out/$label-document.rgb" "$out/$label-difference.rgb") || fail "$label: kvp_probe cannot compare"
    read -r _ differing _ _ <<<"$result"
    [[ "$differing" =~ ^[0-9]+$ ]] || fail "$label: no count of differing pixels: $result"
    missing=
    for k in 0 1 2 3; do
      a=${c[$k]} b=${c[$(((k + 1) % 4))]}
      for point in "$a" "$(((${a%,*} + ${b%,*}) / 2)),$(((${a#*,} + ${b#*,}) / 2))"; do
        mx=${point%,*} my=${point#*,}
        [ "$mx" -ge 5 ] && [ "$my" -ge 5 ] && [ "$mx" -lt $((x1 - x0 - 5)) ] && [ "$my" -lt $((y1 - y0 - 5)) ] || continue
        handle_at "$screen" "$mx" "$my" || missing+=" $mx,$my"
      done
    done
    [ "$differing" -le "$tolerance" ] && [ -z "$missing" ] && break
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.5
  done
  im_convert -size "$crop" -depth 8 "rgb:$out/$label-difference.rgb" "$out/$label-difference.png" ||
    fail "$label: cannot write the difference picture"
  [ "$differing" -le "$tolerance" ] ||
    fail "$label: away from the box the canvas does not show $saved: $differing pixels differ" \
      "(at most $tolerance allowed); see $screen, $document and $out/$label-difference.png"
  [ -z "$missing" ] || fail "$label: no handle at$missing of $screen"
  echo "$scenario: $label: while the box is up the screen shows $saved ($differing pixels differ)"
}

# Whether $1 and $2 lie within 3 pixels of each other.
within3() { local d=$(($1 - $2)); [ "${d#-}" -le 3 ]; }

# selection_outline_at SAVED.kvp CORNERS LABEL
# The selection's outline on the screen lies along the box whose corners
# are given (within 3 pixels): what the canvas shows beyond SAVED.kvp, the
# document as saved with its selection, is the outline, and its bounds are
# the box's. Looked at again until it fits or 60 s pass.
selection_outline_at() {
  local saved=$1 corners=$2 label=$3 part x0 y0 x1 y1 crop bounds= want p ok=0
  local screen=$out/$label-screen.png document=$out/$label-document.png
  local deadline=$((SECONDS + 60)) left=99999 top=99999 right=-99999 bottom=-99999
  check_messages
  xdotool mousemove 1279 1023
  part=$(shown_part "$saved" "$document")
  read -r x0 y0 x1 y1 <<<"$part"
  crop="$((x1 - x0))x$((y1 - y0))"
  for p in $(shifted_points "$corners" "$x0" "$y0"); do
    [ "${p%,*}" -lt "$left" ] && left=${p%,*}
    [ "${p%,*}" -gt "$right" ] && right=${p%,*}
    [ "${p#*,}" -lt "$top" ] && top=${p#*,}
    [ "${p#*,}" -gt "$bottom" ] && bottom=${p#*,}
  done
  want="${left},${top} to ${right},${bottom}"
  while :; do
    im_import -window root -crop "$crop+$x0+$y0" +repage "$screen" || fail "$label: no screenshot"
    # The bounds of the pixels unlike the document, as the screen check
    # counts them: red in the difference picture, the only pixels there
    # whose green is low.
    im_convert "$screen" -depth 8 "rgb:$out/$label-screen.rgb" &&
      im_convert "$document" -depth 8 "rgb:$out/$label-document.rgb" || fail "$label: cannot read the pictures"
    "$KVP_PROBE" --differ $((x1 - x0)) $((y1 - y0)) "$(screen_fuzz)" "$out/$label-screen.rgb" "$out/$label-document.rgb" \
      "$out/$label-difference.rgb" >/dev/null || fail "$label: kvp_probe cannot compare"
    bounds=$(im_convert -size "$crop" -depth 8 "rgb:$out/$label-difference.rgb" -channel G -separate +channel \
      -negate -threshold 50% -format '%@' info: 2>/dev/null) || bounds=
    if [[ "$bounds" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
      local bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
      bounds="${bx},${by} to $((bx + bw - 1)),$((by + bh - 1))"
      within3 "$bx" "$left" && within3 "$by" "$top" && within3 $((bx + bw - 1)) "$right" &&
        within3 $((by + bh - 1)) "$bottom" && ok=1
    fi
    [ "$ok" = 1 ] && break
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.5
  done
  [ "$ok" = 1 ] ||
    fail "$label: the selection's outline lies at ${bounds:-nowhere} on $screen, not along the box ($want)"
  echo "$scenario: $label: the selection's outline lies along the box ($want)"
}
