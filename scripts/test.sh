#!/usr/bin/env bash
# Builds everything and runs every test: the layering and format checks, a release build, a build
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzz target
# (clang + libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

scripts/check-layers.sh
scripts/check-format.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZZ_SANITIZE=ON -DZZ_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

scripts/fuzz.sh "${ZZ_FUZZ_SECONDS:-10}"
