#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS seconds (default 60) over a working corpus grown from its
# seeds, FUZZ_JOBS targets at a time (default 1), and prints per target the executions, the
# coverage reached and any finding. The input of a finding is kept in build/fuzz/crashes/; once the
# fault is mended it goes to tests/fuzz/regressions/.
# Usage: FUZZ_SECONDS=600 scripts/fuzz.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
build=build/sanitize
out=build/fuzz
bash scripts/sanitize-tests.sh --build-only "$build" >/dev/null
mapfile -t all < <(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
targets=("${@:-${all[@]}}")
mkdir -p "$out/crashes" "$out/logs"

run_target() {
  local target=$1
  local inputs=(tests/fuzz/corpus/"$target")
  [[ -d tests/fuzz/regressions/$target ]] && inputs+=(tests/fuzz/regressions/"$target")
  mkdir -p "$out/corpus/$target"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$target-" "$out/corpus/$target" "${inputs[@]}" >"$out/logs/$target.log" 2>&1 &&
    echo 0 >"$out/logs/$target.status" || echo $? >"$out/logs/$target.status"
}

for target in "${targets[@]}"; do
  [[ -x $build/tests/fuzz/fuzz_$target ]] || { echo "no fuzz target $target" >&2; exit 1; }
  rm -f "$out/crashes/$target-"* "$out/logs/$target".*
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  run_target "$target" &
done
wait

findings=0
printf '%-12s %12s %8s %9s  %s\n' target executions coverage features finding
for target in "${targets[@]}"; do
  log=$out/logs/$target.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  finding=none
  if [[ $(cat "$out/logs/$target.status") != 0 ]] || compgen -G "$out/crashes/$target-*" >/dev/null; then
    finding="$(grep -m1 "^$target: \|^SUMMARY: \|^==[0-9]*==ERROR" "$log" || echo "exit $(cat "$out/logs/$target.status")")"
    finding+=" -> $(ls "$out/crashes/$target-"* 2>/dev/null | head -1)"
    findings=$((findings + 1))
  fi
  printf '%-12s %12s %8s %9s  %s\n' "$target" "${executions:-?}" "${coverage:-?}" "${features:-?}" "$finding"
done
echo "logs in $out/logs/, findings' inputs in $out/crashes/"
exit $((findings > 0))
