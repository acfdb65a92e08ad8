#!/usr/bin/env bash
# Scenario: a store page gets at most six downloads a minute.
#
# The page (on a local store server, store_server.py) asks for a brush
# every 1.5 s, ten in all: slowly enough that the one download running and
# the three that may wait behind it never fill, so only the rate can stop
# them. The first brush joins the list; each later one asks first and is
# answered Yes (a No would end the page's visit). The server must be asked
# for exactly six, the program must
# drop the last four requests and say so, and nothing more is asked for
# once the page is done.
#
#   store_download_rate.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_download_rate.sh
seconds=90
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
"$KVP_PROBE" --make-brush "$out/brush.kvb" "From the file" || { echo "$scenario: no brush file"; exit 1; }
store_brush=$out/brush.kvb
cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; font: 40px sans-serif; color: #202020">
<h1>Brush Store</h1><p>Store Pencil 20 to 29</p>
<script>
var asked = 0;
var every = setInterval(function () {
  dialogStore.brush_dl(20 + asked);
  asked += 1;
  if (asked == 10) clearInterval(every);
}, 1500);
</script>
</body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" program_start.sh
expect_message '^: The store.s page asks to add another brush to your brush list\. Add it\?  Store Pencil [0-9]+$'

downloads() { grep -c '^GET /ml_request?' "$store/requests.txt" 2>/dev/null || true; }
dropped() { trace_count '^marrowlark: store request dropped: '; }

open_store store
# Every question Yes, as it comes, until the page has asked for all ten.
deadline=$((SECONDS + 90))
while [ "$(($(downloads) + $(dropped)))" -lt 10 ]; do
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "in 90 s the page's ten requests were not all taken or dropped: $(downloads) downloads, $(dropped) dropped"
  box=$(box_window)
  if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers y 2>/dev/null || true
  fi
  sleep 0.2
done
# The last download's question, if it is still up.
for _ in $(seq 50); do
  box=$(box_window)
  [ -z "$box" ] && break
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers y 2>/dev/null || true
  sleep 0.2
done
[ "$(downloads)" = 6 ] || fail "the server was asked for $(downloads) downloads in a minute, not 6"
[ "$(dropped)" = 4 ] || fail "the program dropped $(dropped) of the page's requests, not 4"
joined=$(grep -o 'Store Pencil 2[0-9]\b' "$data/BrushNew.xml" 2>/dev/null | sort -u | tr '\n' ' ')
[ "$joined" = "Store Pencil 20 Store Pencil 21 Store Pencil 22 Store Pencil 23 Store Pencil 24 Store Pencil 25 " ] ||
  fail "the brush list holds $joined, not the six brushes downloaded"
# The ones dropped are the last four the page asked for.
got=$(grep -E '^marrowlark: store request dropped: ' "$trace" | sed 's/.*: //' | tr '\n' ' ')
[ "$got" = "26 27 28 29 " ] || fail "the requests dropped were $got, not the last four (26 27 28 29)"
sleep 2
[ "$(downloads)" = 6 ] || fail "the server was asked for more after the page was done: $(downloads)"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed "$title"
finish
echo "$scenario: six downloads taken, the last four requests dropped"
