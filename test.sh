#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# canvas's threaded paths again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
echo "test.sh: the packages done at $SECONDS s"
# The folders keep one order (tools/layer-order.txt); a wrong include fails
# before anything is built.
tools/layer-order
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON
# CI builds the benchmarks only to see that they build.
bench_check_only=OFF
[ -n "${CI:-}" ] && bench_check_only=ON
# The corpora are replayed under AddressSanitizer below; the plain build
# replays them only when that stage is switched off.
replays=OFF
[ -n "${MARROWLARK_NO_ASAN:-}" ] && replays=ON

# The sanitizer builds go at the lowest priority beside the ordinary build
# and tests: they take the cores the main build leaves idle (its links and
# the steps that wait on one another) and those the scenarios leave idle
# while they wait on the screen; the main build and the tests keep theirs.
# A session of its own is a scheduling group of its own where the kernel
# groups by session, and a group's niceness is set apart from its members'.
#
# CI's clone is built once: what only the linker reads (object files, static
# libraries, precompiled headers) goes once a tree is linked, so that a clone
# takes a fraction of the disk it would.
prune=
[ -n "${CI:-}" ] && prune=1
export MARROWLARK_PRUNE=$prune
prune_tree() {
  [ -z "$MARROWLARK_PRUNE" ] || find "$1" -type f \( -name '*.o' -o -name '*.a' -o -name '*.gch' \) -delete
}
export -f prune_tree
mkdir -p build
sanitizer_log=build/sanitizer-builds.log
setsid nice -n 19 bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true
  tools/test-asan --build-only "$1" && prune_tree build-asan &&
  echo "test.sh: the AddressSanitizer build done at $(($(date +%s) - $3)) s" &&
  { [ -n "${MARROWLARK_NO_TSAN:-}" ] || { MARROWLARK_WERROR="$2" tools/test-tsan --build-only "$1" &&
    prune_tree build-tsan; }; } &&
  echo "test.sh: the ThreadSanitizer build done at $(($(date +%s) - $3)) s"' \
  _ "$jobs" "$werror" "$(($(date +%s) - SECONDS))" >"$sanitizer_log" 2>&1 &
sanitizer_pid=$!
trap 'kill -- -$sanitizer_pid 2>/dev/null || true' EXIT

# Each stage's end is stamped, so a slow run says where its time went.
stage() { echo "test.sh: $1 done at $SECONDS s"; }
# A whole build takes the engine and the tests 16 sources a batch: each batch
# parses the same headers once, and a whole build with half as many batches
# takes about 0.7 of the compiler's time (the interface's batches have a
# precompiled header already). A developer's own build keeps 8, which
# rebuilds less after one edit.
cmake -S . -B build -G Ninja -DMARROWLARK_WERROR=$werror \
  -DMARROWLARK_BENCH_CHECK_ONLY=$bench_check_only -DMARROWLARK_REPLAYS=$replays \
  -DMARROWLARK_ENGINE_BATCH=16 -DMARROWLARK_TEST_BATCH=16
cmake --build build -j "$jobs"
prune_tree build
stage "the build"

tests_ok=1
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600 "$@") || tests_ok=0
stage "the tests"
builds_ok=1
wait $sanitizer_pid || builds_ok=0
grep '^test.sh: ' "$sanitizer_log" || true
stage "the wait on the sanitizer builds"
trap - EXIT
if [ $builds_ok = 0 ]; then
  echo "test.sh: the sanitizer builds failed:" >&2
  tail -n 200 "$sanitizer_log" >&2
fi
[ $tests_ok = 1 ] && [ $builds_ok = 1 ] || exit 1

tools/test-asan --run-only "$jobs"
stage "the AddressSanitizer run"
# The threaded paths under ThreadSanitizer (tools/test-tsan).
if [ -z "${MARROWLARK_NO_TSAN:-}" ]; then
  MARROWLARK_WERROR=$werror tools/test-tsan --run-only "$jobs"
  stage "the ThreadSanitizer run"
fi
