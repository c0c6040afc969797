#!/usr/bin/env bash
# Stages a ready program folder: the program and its window, print and Qt Core modules, the
# engine library, the help file, its box file with the project's notices, a registry store naming
# the engine's folder and the maker's configuration folder, that folder with its shared INI file,
# a settings file and a sample family database with events due on the given day.
#   scripts/stage.sh BUILD_DIR STAGE_DIR [YYYY-MM-DD]
set -euo pipefail
build=$(realpath "$1")
stage=$2
day=${3:-$(date +%F)}
source=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$stage"
stage=$(realpath "$stage")
cp "$build/app/zizoridev" "$build/app/libzizoridev-window.so" "$build/app/libzizoridev-print.so" \
    "$build/app/libzizoridev-qtcore.so" "$stage/"
cp "$build/engine/libidapi32.so" "$stage/"
cp "$build/app/vkl.hlp" "$stage/"
"$build/tools/boxid/boxid" write --description "$source/res/notices/box.ini" "$stage/box.id"
# A backslash or a quote in the folder's path is escaped, as the store's strings are read.
quoted=${stage//\\/\\\\}
quoted=${quoted//\"/\\\"}
cat > "$stage/registry.reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]
"DLLPATH"="$quoted"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Zizoridev\\1.0]
"ConfigDir"="$quoted/config"
REG
# The maker's configuration folder: system information is saved there, and its programs folder
# is the program folder itself.
mkdir -p "$stage/config"
[[ -f "$stage/config/valmorapp.ini" ]] || printf '[Config]\r\nProgramsDir=..\r\n' > "$stage/config/valmorapp.ini"
# Keep the user's own settings when the folder was staged before; a fresh folder starts empty.
[[ -f "$stage/vkl.INI" ]] || printf '[Main]\r\nDBPath=custom\r\n' > "$stage/vkl.INI"
rm -rf "$stage/custom"
"$build/tools/kinloomdb/kinloomdb" sample --date "$day" "$stage/custom"
