#!/usr/bin/env bash
# Installs what is missing, builds, stages build/app/ and starts the program from it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
cd build/app && exec ./tessavue "$@"
