#!/usr/bin/env bash
# Scenario: posting the canvas through the canvas window's share button.
#
# Starts two local image services (share_server.py, on the loopback at a
# port the system picks) and names them in the scenario's Config.ini as the
# maker's server and the sketch service. Paints a stroke on a new canvas,
# saves it, presses the sketch service's button over the canvas, picks
# "Post to pixiv Sketch..." in its menu and accepts the settings. The
# server must receive the token request, then the upload with the token in
# its header. It answers the first upload with a redirect to another port:
# nothing may reach that port and the program warns that the post failed.
# The second post's form carries the canvas as its second part: its pixels,
# decoded here, are the saved document's flatten. The answer's page is
# opened in the browser (a stub xdg-open notes it). The token is nowhere in the trace
# or Config.ini, and Config.ini is readable by its owner only.
#
#   share_post.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=share_post.sh
seconds=240
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
here=$(cd "$(dirname "$0")" && pwd)
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
config=$data/Config.ini
services=$out/services
token=e2e-token-Zq81
mkdir -p "$data" "$services" "$out/bin"

# The browser: a stub that notes what it was asked to open.
printf '#!/bin/sh\necho "$@" >>"%s/opened.txt"\n' "$out" >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
export PATH=$out/bin:$PATH

python3 "$here/share_server.py" "$services" "$token" &
server=$!
also_on_exit='kill -TERM $server 2>/dev/null || true'
trap "$also_on_exit" EXIT
for _ in $(seq 600); do [ -s "$services/port" ] && break; sleep 0.1; done
[ -s "$services/port" ] || { echo "$scenario: the local services did not start"; exit 1; }
base="http://127.0.0.1:$(cat "$services/port")/"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n[web]\nserviceBaseUrl=%s\npixivSketchUrl=%s\n' \
  "$base" "$base" >"$config"

# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

drag $((cx - 120)) $((cy - 40)) $((cx + 110)) $((cy + 50)) 12
drag $((cx - 100)) $((cy + 60)) $((cx + 90)) $((cy - 70)) 12
save_as "$work/shared.kvp"

# ---- The share button, its menu and the settings dialog; the post.
post() {
  wait_trace '^marrowlark: widget share pixiv visible=1 '
  press share pixiv
  wait_trace '^marrowlark: menu PixivShareMenu open$'
  im_import -window root "$out/share-menu.png" || true
  pick_menu_item action_LarkPixivShare
  dialog=$(visible_window '^pixiv Sketch Post Settings$') || fail "no post settings dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  im_import -window root "$out/post-settings.png" || true
  xdotool key Return
}
uploads() { grep -c '^POST /api/temporary_media/' "$services/requests.txt" 2>/dev/null || true; }

# ---- The first upload is answered with a redirect to another port.
expect_message 'the server answered 307$'
post
for _ in $(seq 600); do [ "$(uploads)" = 1 ] && break; sleep 0.1; done
[ "$(uploads)" = 1 ] || fail "the service received no upload (requests: $(tr '\n' ' ' <"$services/requests.txt" 2>/dev/null))"
answer_box
grep -qE '^marrowlark: message .*the server answered 307$' "$trace" || fail "the failed post was not reported"
[ -e "$services/elsewhere.txt" ] && fail "the redirect was followed: $(head -n 1 "$services/elsewhere.txt")"
[ -s "$out/opened.txt" ] && fail "a page was opened for the failed post: $(cat "$out/opened.txt")"

# ---- The second upload is answered with the page.
post
for _ in $(seq 600); do [ "$(uploads)" = 2 ] && break; sleep 0.1; done
[ "$(uploads)" = 2 ] || fail "the second post reached no service"
grep -qx 'GET /pixiv_sketch_token.php' "$services/requests.txt" || fail "no token request"
grep -qx 'POST /api/temporary_media/?' "$services/requests.txt" || fail "no upload to the service's address"
grep -qi "^X-Access-Token: $token" "$services/upload.head" || fail "the upload does not carry the token"
python3 "$here/multipart_png.py" "$services/upload.bin" xxx000xxx000aaa000aaa0123456789 "$work/posted.png" ||
  fail "the upload is not the form of two pictures"

# ---- The posted picture is the canvas.
probe "$work/shared.kvp" "$work/shared.flat.png" >"$work/shared.probe.txt"
# The post is opaque: what is transparent in the document arrives white.
im_convert "$work/shared.flat.png" -background white -alpha remove -alpha off "$work/shared.white.png" ||
  fail "cannot flatten the document's picture onto white"
[ "$(im_identify -format '%w %h' "$work/posted.png")" = "400 300" ] || fail "the posted picture is not 400x300"
differing=$(count_differing 0 "$work/posted.png" "$work/shared.white.png" "$work/posted-difference.png")
[ "$differing" = 0 ] || fail "the posted picture differs from the canvas in $differing pixels"
# The stroke is in it: not every pixel is the white of the background.
[ "$(im_convert "$work/posted.png" -format '%[fx:minima.intensity<0.5?1:0]' info:)" = 1 ] ||
  fail "the posted picture holds no stroke"

# ---- The answer's page went to the browser.
for _ in $(seq 600); do [ -s "$out/opened.txt" ] && break; sleep 0.1; done
grep -qx "${base}sketch/posted" "$out/opened.txt" 2>/dev/null || fail "the answer's page was not opened"

finish
# The program has ended: only the server is left to end.
trap 'kill -TERM $server 2>/dev/null || true' EXIT
grep -qF "$token" "$trace" && fail "the token shows in the trace"
grep -qF "$token" "$config" && fail "the token is kept in Config.ini"
[ "$(stat -c %a "$config")" = 600 ] || fail "Config.ini is readable by others ($(stat -c %a "$config"))"
kill -TERM $server 2>/dev/null || true
echo "$scenario: passed"
