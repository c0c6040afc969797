#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it with the
# repository's .clang-format. `clang-format -i FILE` mends one.
#   scripts/check-format.sh [REPOSITORY]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

files=()
while IFS= read -r file; do
    [[ -f $file ]] && files+=("$file") # a file deleted but not yet committed is gone
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.c' '*.inc')
clang-format --dry-run -Werror "${files[@]}"
echo "format: every C++ file is as clang-format writes it"
