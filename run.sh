#!/usr/bin/env bash
# Installs what is missing, builds, stages build/app/ and starts the program from it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
# Only the program and what it needs to start; ./test.sh builds the tests and benchmarks too.
cmake --build build -j"$(nproc)" --target program
# A first run gets a few example decks, made through the engine, so there are slides to see at once.
if [ ! -e build/app/library ] && [ -x build/tools/makedecks/makedecks ]; then
  build/tools/makedecks/makedecks "build/app/library/Powerpoint Presentations" || echo "no example decks" >&2
  mkdir -p "build/app/library/Word Document Slides" "build/app/library/Excel Slides" "build/app/library/Web Slides"
  # The first start then suggests this library as the root.
fi
cd build/app && exec ./tessavue "$@"
