#!/usr/bin/env bash
# Stages a ready program folder: the program, the engine library, the help file, a registry store naming the
# engine's folder, a settings file and a sample family database with events due on the given day.
#   scripts/stage.sh BUILD_DIR STAGE_DIR [YYYY-MM-DD]
set -euo pipefail
build=$(realpath "$1")
stage=$2
day=${3:-$(date +%F)}

mkdir -p "$stage"
stage=$(realpath "$stage")
cp "$build/app/zizoridev" "$stage/"
cp "$build/engine/libidapi32.so" "$stage/"
cp "$build/app/vkl.hlp" "$stage/"
cat > "$stage/registry.reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]
"DLLPATH"="$stage"
REG
# Keep the user's own settings when the folder was staged before; a fresh folder starts empty.
[[ -f "$stage/vkl.INI" ]] || printf '[Main]\r\nDBPath=custom\r\n' > "$stage/vkl.INI"
rm -rf "$stage/custom"
"$build/tools/kinloomdb/kinloomdb" sample --date "$day" "$stage/custom"
