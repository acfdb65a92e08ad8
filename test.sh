#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# canvas's threaded paths again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
# The folders keep one order (tools/layer-order.txt); a wrong include fails
# before anything is built.
tools/layer-order
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -G Ninja -DMARROWLARK_WERROR=$werror
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600 "$@")
tools/test-asan "$jobs"

# The threaded paths under ThreadSanitizer (tools/test-tsan).
if [ -z "${MARROWLARK_NO_TSAN:-}" ]; then MARROWLARK_WERROR=$werror tools/test-tsan "$jobs"; fi
