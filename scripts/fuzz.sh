#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds (default 10)
# from a copy of its seed corpus, so that the committed corpus is never written to.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZZ_FUZZ=ON -DZZ_SANITIZE=ON -DZZ_BUILD_BENCH=OFF >/dev/null
targets=$(awk '{ n = split($1, p, "/"); print p[n] }' build/fuzz/fuzzers.txt)
[[ -n "$targets" ]] || { echo "no fuzz targets"; exit 0; }
cmake --build build/fuzz -j "$(nproc)" --target $targets

while read -r binary corpus; do
    [[ -n "$binary" ]] || continue
    work=$(mktemp -d)
    cp -r "$corpus"/. "$work"/
    echo "fuzzing $(basename "$binary") for ${seconds}s"
    "$binary" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 \
        || { tail -50 "$work.log"; exit 1; }
    rm -rf "$work" "$work.log"
done < build/fuzz/fuzzers.txt
echo "fuzzing done"
