#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
cd build
# The unit suites run side by side; the suites that drive a real LibreOffice or an X server run
# one at a time, so that office processes never compete for the machine and time out.
ctest --output-on-failure -j"$(nproc)" -L unit "$@"
# Every test waits for the state it acts on, however busy the machine: a failure is a fault to see,
# and no suite is run again to hide it.
ctest --output-on-failure -LE unit "$@"
