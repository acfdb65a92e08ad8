# The program started under the virtual X server, sourced by a scenario
# after lib/xvfb_scenario.sh (which sets scenario, program, out and trace).
# With the steps of lib/trace_steps.sh, starts the program (pid) with its
# standard output in the trace, waits until its main window (window) is
# ready and focuses it. The program is killed when the script ends, and
# then whatever the sourcing script left in also_on_exit is run, so that a
# start that fails ends the helpers it started before.

# shellcheck source=trace_steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/trace_steps.sh"

"$program" >"$trace" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true; eval "${also_on_exit:-}"' EXIT

window=$(visible_window '^Marrowlark') || fail "no main window"
wait_trace '^marrowlark: ready$'
focus_main
fit_window
