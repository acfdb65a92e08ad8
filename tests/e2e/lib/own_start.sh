# The trace steps for a scenario that starts the program itself (on files
# of its own, or more than once), sourced after lib/xvfb_scenario.sh: work
# is the scenario's own folder, pid stays empty until the scenario starts
# the program, and the program is killed when the script ends.

work=$out/work
pid=
# shellcheck source=trace_steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/trace_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT
