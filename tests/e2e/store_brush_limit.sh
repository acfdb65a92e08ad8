#!/usr/bin/env bash
# Scenario: a store page adds one brush by itself; the user is asked before
# the next.
#
# A local store server (store_server.py, on the loopback) answers every
# download with a real brush file (made by kvp_probe), named "Store Pencil
# ID" after the id asked for. Its page asks for the brushes 11 and 12 as
# soon as it loads. Store Pencil 11 joins the brush list (the list file in
# the data folder) with no message box; then the question whether to add
# another brush comes, naming Store Pencil 12, and No leaves 12 out, the
# server asked for nothing more. The store opened again is a new showing:
# 11 joins again without a question, the question comes again before 12,
# and Yes adds 12.
#
#   store_brush_limit.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_brush_limit.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
"$KVP_PROBE" --make-brush "$out/brush.kvb" "From the file" || { echo "$scenario: no brush file"; exit 1; }
store_brush=$out/brush.kvb
cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; font: 40px sans-serif; color: #202020">
<h1>Brush Store</h1><p>Store Pencil 11, Store Pencil 12</p>
<script>dialogStore.brush_dl(11); dialogStore.brush_dl(12);</script>
</body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" program_start.sh
another='^: The store.s page asks to add another brush to your brush list\. Add it\?  Store Pencil 12$'
expect_message "$another"
list_file=$data/BrushNew.xml

in_list() {
  [ -f "$list_file" ] || { echo 0; return; }
  grep -o "Store Pencil $1\b" "$list_file" | wc -l || true
}
downloads() { grep -c '^GET /ml_request?' "$store/requests.txt" || true; }
messages() { grep -c '^marrowlark: message ' "$trace" || true; }
# showing N ANSWER: the store opened for the Nth time adds Store Pencil 11
# (its Nth in the list) with no message box, then asks before 12 and is
# answered with ANSWER's key; the dialog is closed after.
showing() {
  local n=$1 answer=$2 box
  local seen=$(messages)
  open_store "store-$n"
  for _ in $(seq 600); do [ "$(in_list 11)" -ge "$n" ] && break; sleep 0.1; done
  [ "$(in_list 11)" -ge "$n" ] || fail "showing $n: Store Pencil 11 did not join the list"
  for _ in $(seq 600); do [ "$(messages)" -gt "$seen" ] && break; sleep 0.1; done
  [ "$(messages)" = $((seen + 1)) ] || fail "showing $n: $(($(messages) - seen)) message boxes, not one question"
  grep '^marrowlark: message ' "$trace" | tail -n 1 | sed 's/^marrowlark: message //' | grep -qE "$another" ||
    fail "showing $n: the box was not the question before Store Pencil 12"
  # The first brush was in the list before the question came.
  [ "$(in_list 11)" = "$n" ] || fail "showing $n: Store Pencil 11 is $(in_list 11) times in the list"
  # Traced as it is shown, which may be before it is on the screen.
  answer_box "$answer"
}

# ---- A page asking for two: the first comes, No to the second.
showing 1 n
for _ in $(seq 600); do grep -q '^marrowlark: store brush refused: Store Pencil 12$' "$trace" && break; sleep 0.1; done
grep -q '^marrowlark: store brush refused: Store Pencil 12$' "$trace" || fail "No did not refuse Store Pencil 12"
[ "$(in_list 12)" = 0 ] || fail "Store Pencil 12 joined the list after No"
[ "$(downloads)" = 2 ] || fail "the server was asked for $(downloads) downloads, not 2"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed "$title"

# ---- A new showing: the first comes again, Yes to the second.
showing 2 y
for _ in $(seq 600); do [ "$(in_list 12)" = 1 ] && break; sleep 0.1; done
[ "$(in_list 12)" = 1 ] || fail "Store Pencil 12 did not join the list after Yes"
[ "$(in_list 11)" = 2 ] || fail "Store Pencil 11 is $(in_list 11) times in the list"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed "$title"
finish
