#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program; arguments are
# passed on as files to open.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ -x build/marrowlark ]; then
  exec build/marrowlark "$@"
fi
echo "Built the engine and its tests; the program itself is not built yet."
