#!/usr/bin/env bash
# Installs what is missing, builds, stages build/app/ and starts the program from it. Each stage
# says what it is doing: a first run installs packages and compiles everything, which takes minutes.
set -euo pipefail
cd "$(dirname "$0")"
stage() { echo "run.sh: $*"; }
stage "checking the Debian packages (a first run installs the missing ones, LibreOffice and Qt among them: several minutes)"
./tools/setup.sh
stage "building the program into build/ (a first build compiles it all: several minutes; later builds only what changed)"
cmake -S . -B build -G Ninja >/dev/null
# Only the program and what it needs to start; ./test.sh builds the tests and benchmarks too.
cmake --build build -j"$(nproc)" --target program
# A first run gets a few example decks, made through the engine, so there are slides to see at once.
if [ ! -e build/app/library ] && [ -x build/tools/makedecks/makedecks ]; then
  stage "making the example decks in build/app/library through LibreOffice (first run only)"
  build/tools/makedecks/makedecks "build/app/library/Powerpoint Presentations" || echo "no example decks" >&2
  mkdir -p "build/app/library/Word Document Slides" "build/app/library/Excel Slides" "build/app/library/Web Slides"
  # The first start then suggests this library as the root.
fi
stage "starting Tessavue from build/app/ (its window opens once its LibreOffice has started)"
cd build/app && exec ./tessavue "$@"
