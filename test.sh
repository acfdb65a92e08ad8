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

# The pen-event queue and worker thread, the canvas core, the view's dirty
# list and the document lock, under ThreadSanitizer: the engine and the
# canvas tests only. MARROWLARK_NO_TSAN=1 skips it on a developer machine.
if [ -z "${MARROWLARK_NO_TSAN:-}" ]; then
  cmake -S . -B build-tsan -G Ninja -DMARROWLARK_SANITIZE=thread -DMARROWLARK_BENCH=OFF \
    -DMARROWLARK_WERROR=$werror -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-tsan -j "$jobs" --target test_canvas
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
    build-tsan/tests/test_canvas \
    --gtest_filter='CanvasRoad*:CanvasThread*:CanvasCore*:CanvasViewDirtyList*:CanvasViewDocumentLock*'
fi
