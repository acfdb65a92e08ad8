#!/usr/bin/env bash
# Scenario: a store page's script cannot start the browser, the user can.
#
# A local store server (store_server.py, on the loopback) answers with a
# page whose script clicks its link every 5 ms and tells the server every
# 200 clicks (a request the server notes); its button clicks the link in a
# loop that never ends. The browser is a stub that notes each start. While
# the page's timer clicks on, the browser never starts; a click of the
# user's on the link starts it once, and the clicks that follow start it
# no more. A click on the button hangs the page: within the beats' limit
# the dialog shows, in the page's place, that the page stopped responding,
# and the host is gone, the browser started at most once more (by the
# button's own click). The dialog closes with Escape and the program opens
# its Help menu at once.
#
#   store_page_links.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_page_links.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
mkdir -p "$out/bin"

# The browser: a stub that notes what it was asked to open.
printf '#!/bin/sh\necho "$@" >>"%s/opened.txt"\n' "$out" >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
export PATH=$out/bin:$PATH

cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; margin: 0">
<a id="go" href="https://store.test/brush/7" style="display: block; height: 200px; font-size: 40px;
 color: #202020; border: 3px solid #202020">Open this brush</a>
<button id="hang" style="background: #fafafa; border: 3px solid #202020; font-size: 40px;
 width: 100%; height: 200px">Hang</button>
<script>
var go = document.getElementById('go'), clicks = 0;
setInterval(function () {
  go.click();
  if (++clicks % 200 == 0) new Image().src = '/clicked?' + clicks;
}, 5);
document.getElementById('hang').onclick = function () { while (true) go.click(); };
</script>
</body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" program_start.sh

starts() { [ -f "$out/opened.txt" ] && wc -l <"$out/opened.txt" || echo 0; }
# The page's timer clicks as the server last heard of them (0 before).
clicks() {
  local n
  n=$(grep -o '^GET /clicked?[0-9]*' "$store/requests.txt" | tail -n 1 | cut -d '?' -f 2) || true
  echo "${n:-0}"
}
# Waits up to 60 s until the page's timer has clicked $1 more times than now.
more_clicks() {
  local from to
  from=$(clicks)
  to=$((from + $1))
  for _ in $(seq 600); do [ "$(clicks)" -ge "$to" ] && return 0; sleep 0.1; done
  fail "the page's timer clicked no $1 times more within 60 s (at $from)"
}

# ---- The page's timer clicks its link: no browser.
open_store store-page
read -r x y w _ <<<"$rect"
[ "$(page_hosts)" = 1 ] || fail "the page is not shown by a page host of the program's"
more_clicks 400
[ "$(starts)" = 0 ] || fail "the page's script started the browser $(starts) times"

# ---- A click of the user's on the link: the browser, once.
xdotool mousemove $((x + w / 2)) $((y + 100)) click 1
for _ in $(seq 600); do [ "$(starts)" -ge 1 ] && break; sleep 0.1; done
[ "$(starts)" -ge 1 ] || fail "a click on the link started no browser"
grep -qx 'https://store.test/brush/7' "$out/opened.txt" || fail "the browser was asked for $(cat "$out/opened.txt")"
more_clicks 400
[ "$(starts)" = 1 ] || fail "one click on the link started the browser $(starts) times"

# ---- The button clicks the link for ever: the page stops, the browser rests.
xdotool mousemove $((x + w / 2)) $((y + 300)) click 1
wait_limit=20 wait_reason="the page's loop was not stopped at the beats' limit" \
  wait_trace '^marrowlark: the store page stopped: the page host missed its beats'
page_wait store-stopped "$rect" message
[ "$(page_hosts)" = 0 ] || fail "the hung page host lives on"
[ "$(starts)" -le 2 ] || fail "the page's loop started the browser $(($(starts) - 1)) times"

# ---- The program answers at once: the dialog closes, a menu opens.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed "$title"
wait_limit=10 open_menu menu_Help
xdotool key --clearmodifiers Escape
finish
