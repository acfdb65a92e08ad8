#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -G Ninja -DMARROWLARK_WERROR=$werror
cmake --build build -j "$jobs"
cd build
ctest -j "$jobs" --output-on-failure --timeout 600 "$@"
