#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS seconds (default 60) over a working corpus grown from its
# seeds, and prints per target the executions, the coverage reached and any finding. The input of a
# finding is kept in build/fuzz/crashes/; once the fault is mended it goes to tests/fuzz/regressions/.
# Usage: FUZZ_SECONDS=600 scripts/fuzz.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build/sanitize
out=build/fuzz
bash scripts/sanitize-tests.sh --build-only "$build" >/dev/null
mapfile -t all < <(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
targets=("${@:-${all[@]}}")
mkdir -p "$out/crashes" "$out/logs"

findings=0
printf '%-12s %12s %8s %9s  %s\n' target executions coverage features finding
for target in "${targets[@]}"; do
  binary=$build/tests/fuzz/fuzz_$target
  [[ -x $binary ]] || continue
  mkdir -p "$out/corpus/$target"
  inputs=(tests/fuzz/corpus/"$target")
  [[ -d tests/fuzz/regressions/$target ]] && inputs+=(tests/fuzz/regressions/"$target")
  log=$out/logs/$target.log
  before=$(ls "$out/crashes" | wc -l)
  "$binary" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$target-" "$out/corpus/$target" "${inputs[@]}" >"$log" 2>&1 || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  finding=none
  if (($(ls "$out/crashes" | wc -l) > before)) || grep -q '^SUMMARY: ' "$log"; then
    finding="$(grep -m1 '^SUMMARY: \|^==[0-9]*== ERROR\|^[a-z]*: ' "$log" || echo found) -> $(ls -t "$out/crashes" | head -1)"
    findings=$((findings + 1))
  fi
  printf '%-12s %12s %8s %9s  %s\n' "$target" "${executions:-?}" "${coverage:-?}" "${features:-?}" "$finding"
done
echo "logs in $out/logs/, findings' inputs in $out/crashes/"
exit $((findings > 0))
