#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own.
#
# The folders are listed from the lowest layer to the highest. A file belongs to the longest
# listed folder that its path starts with (utl/about before utl), and it may include headers of
# its own folder and of every folder listed before it, never of one listed after it. Folders that
# do not exist are fine. tests, tools, bench and fuzz sit above everything and may include
# anything. A folder with C++ files that is in neither list is an error: add it where it belongs.
# A few layers are also kept out of particular folders below them (the forbidden list).
#   scripts/check-layers.sh [REPOSITORY]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(
    platform          # the platform's stand-ins: files, program folder, libraries, registry, INI, Windows-1252
    qtcore            # the Qt Core module (date patterns, JSON, SHA-256) and the date patterns' cache
    res               # string table, name tables, the format filler, pictures
    help              # the help file and its topics, free of any window code
    utl               # box file and configuration lookup, free of any window code
    utl/dialog        # the utility dialogs' shared services (window code)
    utl/sysinfo       # the System Info dialog, opened by the about box
    utl/about         # the about box, the notices dialog and text printing
    reminder          # dates and calendar, event record, date rules, suppressions, row collections
    app/settings      # settings file and its stored forms
    engine            # the Paradox engine library and its public header (engine/include)
    familydb          # engine binding, connection, error log, table readers
    zizoridev/wording # every text the reminders show
    zizoridev/list    # the scan and today's list over a widget-free row model
    app               # start-up and shutdown, engine library search, the terminal listing (no window code)
    ui                # the main window, its controls, the help window
    desktop           # the desktop run, a module loaded only for the window
)
free=(tests tools bench fuzz)
# Folders a layer may not include although they lie below it: "layer:folder" each. The window
# reaches the family database only through the reminder session that the application hands it.
forbidden=(
    ui:familydb
    ui:engine
)

# The forbidden folder of `layer` that path lies in, or "".
forbidden_for() {
    local layer=$1 path=$2 pair
    for pair in "${forbidden[@]}"; do
        [[ ${pair%%:*} == "$layer" && $path == "${pair#*:}"/* ]] && { echo "${pair#*:}"; return; }
    done
}

# Where an include names a file: beside the including file, then from the repository root, then
# from the engine's public header folder (the one include path besides the root).
resolve() {
    local from_dir=$1 name=$2 candidate
    for candidate in "$from_dir/$name" "$name" "engine/include/$name"; do
        if [[ -f $candidate ]]; then
            realpath -m --relative-to=. "$candidate"
            return
        fi
    done
}

# The rank of a path's layer (its index in layers), "free", or "" when no folder lists it.
rank_of() {
    local path=$1 best="" best_len=0 i folder
    for folder in "${free[@]}"; do
        [[ $path == "$folder"/* ]] && { echo free; return; }
    done
    for i in "${!layers[@]}"; do
        folder=${layers[$i]}
        if [[ $path == "$folder"/* && ${#folder} -gt $best_len ]]; then
            best=$i
            best_len=${#folder}
        fi
    done
    echo "$best"
}

failures=0
while IFS= read -r file; do
    [[ -f $file ]] || continue
    rank=$(rank_of "$file")
    [[ $rank == free ]] && continue
    if [[ -z $rank ]]; then
        echo "$file: its folder is not in the layer list of scripts/check-layers.sh"
        failures=$((failures + 1))
        continue
    fi
    while IFS= read -r name; do
        target=$(resolve "$(dirname "$file")" "$name")
        [[ -n $target ]] || continue # a system or generated header
        target_rank=$(rank_of "$target")
        if [[ $target_rank == free || -z $target_rank || $target_rank -gt $rank ]]; then
            echo "$file includes $target: ${layers[$rank]} may only include the folders listed before it"
            failures=$((failures + 1))
        elif [[ -n $(forbidden_for "${layers[$rank]}" "$target") ]]; then
            echo "$file includes $target: ${layers[$rank]} may not include $(forbidden_for "${layers[$rank]}" "$target")"
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.c' '*.inc')

if [[ $failures -ne 0 ]]; then
    echo "$failures include(s) break the layering"
    exit 1
fi
echo "layering: every include points to the same folder or one below it"
