#!/usr/bin/env bash
# Builds the release program and the bare dialog, stages a program folder with the sample
# database, and times both windows' starts to their first painted frame on a virtual X display.
#   bench/window/run.sh [--session-bus] [RUNS]
# Without a session bus in the environment, Qt's own D-Bus connection in every window (the bare
# dialog's too) starts dbus-launch, which costs the bare dialog about 6 ms that a desktop session
# does not; the reminders window connects beside its set-up and hardly pays it. --session-bus
# runs both under a private session bus of their own, as on a desktop, which makes the ratio the
# one a user sees.
set -euo pipefail
cd "$(dirname "$0")/../.."
bus=()
if [[ "${1:-}" == --session-bus ]]; then
    bus=(dbus-run-session --)
    shift
fi
scripts/install-deps.sh --tests
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target zizoridev idapi32 kinloomdb boxid zz_bare_dialog window_start_bench
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
scripts/stage.sh build/release "$stage" >/dev/null
"${bus[@]}" build/release/bench/window/window_start_bench "$stage" \
    "$(realpath build/release/bench/window/zz_bare_dialog)" "${1:-15}"
