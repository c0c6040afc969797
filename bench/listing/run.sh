#!/usr/bin/env bash
# Builds the release program, engine and tool, then compares whole processes:
# `zizoridev --list` against Debian's remind and birthday on the same generated events, and the
# window's start to first paint against a bare Qt Widgets dialog.
#   bench/listing/run.sh [compare.py options]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh --tests
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target zizoridev idapi32 kinloomdb zz_first_paint
exec python3 bench/listing/compare.py --build build/release "$@"
