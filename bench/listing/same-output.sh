#!/usr/bin/env bash
# Compares `zizoridev --list --details` of two builds, byte for byte, on the sample database and
# on generated ones of several sizes, for several days. Each build gets its own copy of every
# database, so that neither reads index catalogs the other one wrote.
#   bench/listing/same-output.sh BEFORE AFTER [EVENTS ...]
# BEFORE and AFTER are build folders (or folders holding zizoridev, libidapi32.so and kinloomdb
# side by side). EVENTS are the sizes of the generated databases (default 300 3000 30000), each
# with 5 links per event. Exit status 0 when every output is the same.
set -euo pipefail

find_file() { # FOLDER NAME RELATIVE-PATH
    if [[ -f "$1/$2" ]]; then echo "$1/$2"; else echo "$1/$3"; fi
}

before=$(realpath "$1")
after=$(realpath "$2")
shift 2
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(300 3000 30000)
kinloomdb=$(find_file "$after" kinloomdb tools/kinloomdb/kinloomdb)
days=(2024-02-29 2025-01-01 2026-03-31 2026-12-21 2026-12-31 2027-07-15)

work=$(mktemp -d /tmp/zzsame.XXXXXX)
trap 'rm -rf "$work"' EXIT

stage() { # BUILD FOLDER
    mkdir -p "$2"
    cp "$(find_file "$1" zizoridev app/zizoridev)" "$(find_file "$1" libidapi32.so engine/libidapi32.so)" "$2/"
    # The window's module, where the build has one: the listing runs without it.
    local module
    module=$(find_file "$1" libzizoridev-window.so app/libzizoridev-window.so)
    if [[ -f $module ]]; then cp "$module" "$2/"; fi
    # The Qt Core module, where the build has one: the listing's date patterns come through it.
    module=$(find_file "$1" libzizoridev-qtcore.so app/libzizoridev-qtcore.so)
    if [[ -f $module ]]; then cp "$module" "$2/"; fi
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n"DLLPATH"="%s"\r\n' \
        "$2" > "$2/registry.reg"
    printf '[Main]\r\nDBPath=custom\r\n' > "$2/vkl.INI"
}

databases=()
mkdir -p "$work/db"
"$kinloomdb" sample --date 2026-12-21 "$work/db/sample" >/dev/null
databases+=(sample)
for n in "${sizes[@]}"; do
    "$kinloomdb" random --events "$n" --individuals $((n * 2)) --families $((n / 4 + 1)) \
        --links $((n * 5)) --seed "$n" "$work/db/random$n" >/dev/null
    databases+=("random$n")
done

status=0
for db in "${databases[@]}"; do
    for side in before after; do
        stage "${!side}" "$work/$side/$db"
        cp -r "$work/db/$db" "$work/$side/$db/custom"
    done
    for day in "${days[@]}"; do
        for side in before after; do
            # Twice: the first run may create the engine's index catalog, the second reads it.
            for run in 1 2; do
                (cd "$work/$side/$db" && env -u VALMOR_REGISTRY -u DISPLAY -u WAYLAND_DISPLAY \
                    ./zizoridev --list --details --date "$day" > "out.$day.$run")
            done
        done
        for run in 1 2; do
            if cmp -s "$work/before/$db/out.$day.$run" "$work/after/$db/out.$day.$run"; then
                echo "same      $db $day run $run ($(wc -l < "$work/after/$db/out.$day.$run") lines)"
            else
                echo "DIFFERENT $db $day run $run"
                diff "$work/before/$db/out.$day.$run" "$work/after/$db/out.$day.$run" | head -20
                status=1
            fi
        done
    done
done
exit $status
