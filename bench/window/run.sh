#!/usr/bin/env bash
# Builds the release program and the bare dialog, stages a program folder with the sample
# database, and times both windows' starts to their first painted frame on a virtual X display.
#   bench/window/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh --tests
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target zizoridev idapi32 kinloomdb boxid zz_bare_dialog window_start_bench
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
scripts/stage.sh build/release "$stage" >/dev/null
build/release/bench/window/window_start_bench "$stage" "$(realpath build/release/bench/window/zz_bare_dialog)" "${1:-15}"
