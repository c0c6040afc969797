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
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# The sanitized program itself, start to end, on damaged databases and hostile files: a read past
# a value that a release run survives by luck fails here.
program_stage='^(DamagedDatabases|HostileFiles)\.'
echo "sanitizer stage: the program on damaged databases"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -R "$program_stage"
# The damaged-module run checks the release program's window module. A sanitized module's
# relocations fill most of its first segment, so its mutants mostly move where a relocation
# writes: damage no check of the loader's tables can tell from a real value, which runs as damaged
# data (one such mutant keeps the program past the run's time limit). The release run keeps it.
ctest --test-dir build/asan --output-on-failure -j "$jobs" -E "$program_stage|^DamagedModule\\."

scripts/fuzz.sh "${ZZ_FUZZ_SECONDS:-10}"

# The README's run command, as a newcomer runs it: it must build and stage everything it uses.
# Without a display it stops after the listing.
echo "run command: scripts/run.sh without a display"
env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh >/dev/null
