#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the project is not laid out
# as .clang-format says (run clang-format -i on them to mend it).
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=$(git ls-files '*.cpp' '*.h' | while read -r file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file"
done)
if [ -n "$unformatted" ]; then
    echo "Not formatted by .clang-format (run clang-format -i):" >&2
    echo "$unformatted" >&2
    exit 1
fi
