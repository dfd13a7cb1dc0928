#!/usr/bin/env bash
# Writes the fuzz targets' seed corpora into tests/fuzz/corpus/ from the test fixtures; run it after
# changing the fixtures or adding a target, and commit the result.
# Usage: tests/fuzz/write-seeds.sh [build folder, default build/sanitize]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/sanitize}
[[ -f $out/build.ninja ]] || { echo "write-seeds: configure $out first (scripts/sanitize-tests.sh)" >&2; exit 1; }
cmake --build "$out" --target write_seeds
rm -rf tests/fuzz/corpus
"$out/tests/fuzz/write_seeds" tests/fuzz/corpus
du -sh tests/fuzz/corpus
