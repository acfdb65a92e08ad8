#!/usr/bin/env bash
# Scenario: a document that meets the end of memory or of threads.
#
# kvp_probe writes a 4000 x 4000 document of eight 32-bit layers whose every
# tile is stored (512 MB of pixels, more with their reduced levels) and a
# small one of 600 x 600. The program is started on both files (the large
# one first) under prlimit, as containers, ulimit -v and batch systems
# start it:
#   - with an address space of 700, 900 and 1200 MB: the large document
#     does not open, and the one message says "There is not enough memory
#     to open FILE (about 854 MB are needed)", what the open asked for
#     (never that the file is not a valid KVP file, never an abort, a
#     crash or a hang); under 1200 MB it may open instead, with no message;
#   - with an address space of 2000 MB, a 16384 x 16384 document of one
#     grey layer (every tile stored, as a whole tile of the one value:
#     1.4 GB as pixels, a few MB as the values the open holds them as)
#     opens with no message at all;
#   - with at most 12 processes of its user (the process at its thread
#     limit; run as nobody when the scenario runs as root, whose limit the
#     kernel does not hold it to; 12 more than the user has when not root):
#     the large document opens with no message at all, its tasks run on the
#     threads there are.
#   - with every start of a worker thread of the program's own refused
#     (MARROWLARK_REFUSE_THREAD_STARTS, the program's hook, as a process
#     at its thread limit meets it): a 2000 x 2000 document of four layers
#     opens, a filter runs over its layer and Save As writes it, each on
#     the one thread there is, each within its own watchdog's time.
# Each time the program still answers: the document opened last (the small
# one under an address-space limit) is saved with Save As to a new file, which reads back whole, and TERM ends the program
# with status 0.
#
#   memory_limits.sh PROGRAM OUTPUT_FOLDER
# MEMORY_LIMITS_CASES, when set, names the cases to run (of "as-700 as-900
# as-1200 grey-2000 no-threads nproc-12"), to see one of them alone.
set -euo pipefail
scenario=memory_limits.sh
needs="prlimit"
seconds=300
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"

big=$work/big.kvp
small=$work/small.kvp
grey=$work/grey.kvp
mid=$work/mid.kvp
"$KVP_PROBE" --make-large "$big" 4000 8 >/dev/null || fail "kvp_probe cannot write the large document"
"$KVP_PROBE" --make-large "$small" 600 2 >/dev/null || fail "kvp_probe cannot write the small document"
"$KVP_PROBE" --make-grey "$grey" 16384 1 >/dev/null || fail "kvp_probe cannot write the grey document"
"$KVP_PROBE" --make-large "$mid" 2000 4 >/dev/null || fail "kvp_probe cannot write the 2000 x 2000 document"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true; rm -f "$big" "$grey"' EXIT
# The documents a start opens, in order.
files=("$big" "$small")

literal() { sed 's/[][\.*^$(){}+?|/]/\\&/g' <<<"$1"; }
# The sum the open holds against memory: 512 MB of tiles, a third more for
# their levels and a quarter of that again to work in.
no_memory="^: There is not enough memory to open $(literal "$big") \\(about 854 MB are needed\\)\$"

# start_limited NAME PRLIMIT_OPTION [USER]: the program on the files under
# the limit, as USER when given, its output in trace-NAME.txt.
start_limited() {
  trace=$out/trace-$1.txt
  : >"$trace"
  if [ -n "${3:-}" ]; then
    setpriv --reuid="$3" --regid="$3" --clear-groups prlimit "$2" -- "$program" "${files[@]}" >"$trace" 2>&1 &
  else
    prlimit "$2" -- "$program" "${files[@]}" >"$trace" 2>&1 &
  fi
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "$1: no main window"
}

# After the open of both files: Save As of the current document to $2,
# which must read back with $3 layers; then the ordinary end.
saves_and_ends() {
  wait_trace '^marrowlark: ready$'
  focus_main
  save_as "$2"
  for _ in $(seq 600); do "$KVP_PROBE" "$2" >/dev/null 2>&1 && break; sleep 0.1; done
  "$KVP_PROBE" "$2" | grep -q "^layers $3\$" || fail "$1: the document saved as $2 does not read back with $3 layers"
  finish
}

# Waits up to 120 s for the large document to open or for the message that
# says memory is short, and answers the message; outcome becomes "opened"
# or "refused".
large_open() {
  local opened="^marrowlark: document $(literal "$big")\$" said="^marrowlark: message ${no_memory#^}"
  local until=$((SECONDS + 120))
  outcome=
  while [ $SECONDS -lt $until ]; do
    # The first message, read once: the one expected, or any other told
    # at once rather than waited out.
    message=$(grep -m1 '^marrowlark: message ' "$trace" || true)
    if [ -n "$message" ]; then
      grep -qE "$said" <<<"$message" || fail "$case: another message at the large open: $message"
      answer_box
      outcome=refused
      return 0
    fi
    grep -qE "$opened" "$trace" && { outcome=opened; return 0; }
    kill -0 $pid 2>/dev/null || fail "$case: the program ended during the large open"
    sleep 0.1
  done
  fail "$case: the large open neither opened nor said why within 120 s"
}

cases=" ${MEMORY_LIMITS_CASES:-as-700 as-900 as-1200 grey-2000 no-threads nproc-12} "
for limit in 700000000 900000000 1200000000; do
  case=as-$((limit / 1000000))
  [[ $cases == *" $case "* ]] || continue
  expected_messages=()
  expect_message "$no_memory"
  start_limited "$case" "--as=$limit"
  # No abort, crash or hang, no word of a damaged or invalid file: the
  # large document opens or the one message says that memory is short.
  large_open
  [ "$limit" -lt 1000000000 ] && [ "$outcome" != refused ] &&
    fail "$case: the large document opened under a limit below its size"
  wait_trace "^marrowlark: document $(literal "$small")\$"
  saves_and_ends "$case" "$work/$case.kvp" 2
  [ "$(grep -c '^marrowlark: message ' "$trace")" -le 1 ] || fail "$case: more than the one message"
  echo "$scenario: $case: the large document $outcome, the small one saved"
done

# ---- One grey layer of 16384 x 16384 under 2000 MB: its tiles are held as
# their value, so the open's memory check lets it open.
case=grey-2000
if [[ $cases == *" $case "* ]]; then
  files=("$grey" "$small")
  expected_messages=()
  start_limited "$case" "--as=2000000000"
  # A refusal is told at once, not waited out.
  until=$((SECONDS + 120))
  until grep -qE "^marrowlark: document $(literal "$grey")\$" "$trace"; do
    said=$(grep -m1 '^marrowlark: message ' "$trace" || true)
    [ -z "$said" ] || fail "$case: the grey document did not open: $said"
    kill -0 $pid 2>/dev/null || fail "$case: the program ended during the grey open"
    [ $SECONDS -lt $until ] || fail "$case: the grey document neither opened nor said why within 120 s"
    sleep 0.1
  done
  wait_trace "^marrowlark: document $(literal "$small")\$"
  saves_and_ends "$case" "$work/$case.kvp" 2
  [ "$(grep -c '^marrowlark: message ' "$trace")" = 0 ] || fail "$case: a message at the grey document's open"
  echo "$scenario: $case: the grey document opened, the small one saved"
  files=("$big" "$small")
fi

# ---- No worker thread of the program's own starts: every task runs on the
# thread that asks for it. A task left to a worker that never starts hangs
# the step; each step's watchdog says which.
case=no-threads
if [[ $cases == *" $case "* ]]; then
  files=("$mid")
  expected_messages=()
  trace=$out/trace-$case.txt
  MARROWLARK_REFUSE_THREAD_STARTS=1 "$program" "${files[@]}" >"$trace" 2>&1 &
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "$case: no main window"
  wait_trace '^marrowlark: thread starts refused$'
  hang="with every thread start refused (a task left to a worker that never starts?)"
  wait_limit=120 wait_reason="the open $hang" wait_trace "^marrowlark: document $(literal "$mid")\$"
  wait_trace '^marrowlark: ready$'
  before=$("$KVP_PROBE" "$mid" | sed -n 's/^flat \([0-9a-f]*\) .*/\1/p')
  menu_pick menu_Filter action_FilterMonoY
  # The filter's undo record is there once it has ended.
  wait_limit=120 wait_reason="the filter $hang" wait_trace '^marrowlark: history undo=1 '
  saved=$work/$case.kvp
  save_as "$saved"
  for _ in $(seq 600); do "$KVP_PROBE" "$saved" >/dev/null 2>&1 && break; sleep 0.1; done
  "$KVP_PROBE" "$saved" | grep -q '^layers 4$' || fail "$case: the document saved as $saved does not read back with 4 layers"
  after=$("$KVP_PROBE" "$saved" | sed -n 's/^flat \([0-9a-f]*\) .*/\1/p')
  [ -n "$after" ] && [ "$after" != "$before" ] || fail "$case: the saved document is not the filtered one"
  [ "$(grep -c '^marrowlark: message ' "$trace")" = 0 ] || fail "$case: a message $hang: $(grep -m1 '^marrowlark: message ' "$trace")"
  finish
  echo "$scenario: $case: opened, filtered and saved on the one thread"
  files=("$big" "$small")
fi

# ---- At the thread limit. The kernel does not hold root to it: as root the
# program runs as nobody, in folders nobody may write.
case=nproc-12
[[ $cases == *" $case "* ]] || { echo "$scenario: passed"; exit 0; }
user=
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "$scenario: no setpriv to run as nobody"; exit 77; }
  user=65534
  nobody_home=$out/nobody
  mkdir -p "$nobody_home/config" "$nobody_home/data" "$nobody_home/cache"
  export HOME=$nobody_home XDG_CONFIG_HOME=$nobody_home/config XDG_DATA_HOME=$nobody_home/data \
    XDG_CACHE_HOME=$nobody_home/cache XDG_RUNTIME_DIR=$nobody_home
  chown -R "$user:$user" "$nobody_home" "$work"
  chmod 755 "$out"
fi
# The limit counts every thread of the user: one who runs other programs
# (other scenarios beside this one) gets 12 more than it has now.
nproc=12
[ -z "$user" ] && nproc=$(($(ps -L -u "$(id -u)" --no-headers | wc -l) + 12))
expected_messages=()
start_limited "$case" "--nproc=$nproc" "$user"
wait_limit=120 wait_reason="the open at the thread limit did not end" \
  wait_trace "^marrowlark: document $(literal "$big")\$"
wait_trace "^marrowlark: document $(literal "$small")\$"
saves_and_ends "$case" "$work/$case.kvp" 2
echo "$scenario: $case: the large document opened on the threads there were, the small one saved"
echo "$scenario: passed"
