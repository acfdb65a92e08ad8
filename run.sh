#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program; arguments are
# passed on as files to open.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
exec build/marrowlark "$@"
