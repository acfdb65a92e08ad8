# Looks at the page of a web dialog, sourced by a scenario after
# lib/screen_steps.sh: where a window is, and whether a dialog shows its
# page (the light #FAFAFA of the program's and the test servers' pages) or
# a message in the page's place.

# "X Y W H" of the visible window $1 on the screen: its own area, without
# the frame a window manager gave it.
window_rect() {
  local info
  info=$(xwininfo -id "$1") || fail "no geometry of window $1"
  awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 } /^ *Width/ { w = $2 }
    /^ *Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }' <<<"$info"
}

# page_wait NAME RECT page|message: waits up to 60 s until the dialog at
# RECT shows its page (most of it the page's #FAFAFA, with text) or
# a message in its place (text on the window's own face, hardly any of the
# page's colour); keeps the last look as $out/NAME.png.
page_wait() {
  local name=$1 rect=$2 want=$3 w h page dark deadline=$((SECONDS + 60))
  read -r _ _ w h <<<"$rect"
  while :; do
    region_shot "$name" "$rect"
    page=$(im_convert "$out/$name.png" -format %c histogram:info:- | awk '/#FAFAFA/ { n += $1 } END { print n + 0 }')
    dark=$(im_convert "$out/$name.png" -colorspace gray -threshold 40% -format %c histogram:info:- |
      awk '/#000000/ { n += $1 } END { print n + 0 }')
    case "$want" in
      page) [ $((2 * page)) -ge $((w * h)) ] && [ "$dark" -ge 300 ] && return 0 ;;
      message) [ $((20 * page)) -lt $((w * h)) ] && [ "$dark" -ge 300 ] && return 0 ;;
    esac
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "$name: the dialog at $rect shows no $want in 60 s ($page page pixels, $dark dark); see $out/$name.png"
    sleep 0.5
  done
}
