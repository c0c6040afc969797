#!/usr/bin/env bash
# Builds the program, stages a ready program folder under stage/ with a sample family database
# whose events fall on or near today, and starts the program there. Without a display the
# program's terminal listing shows what the window would.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZZ_BUILD_TESTS=OFF -DZZ_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target zizoridev idapi32 kinloomdb boxid
scripts/stage.sh build/run stage

cd stage
./zizoridev --list --details
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    ./zizoridev
fi
