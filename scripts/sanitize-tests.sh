#!/usr/bin/env bash
# Builds the libraries that need no window and their tests a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, findings fatal), runs them, then runs every fuzz target for a
# short smoke over its seeds and kept regressions. Any finding fails. With --gui it also builds and
# runs the widget tests and the end-to-end test under AddressSanitizer.
# --build-only builds the fuzz targets and stops (scripts/fuzz.sh uses it).
# Usage: scripts/sanitize-tests.sh [--gui | --build-only] [build folder, default build/sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
gui=0 build_only=0
if [[ ${1:-} == --gui ]]; then gui=1; shift; fi
if [[ ${1:-} == --build-only ]]; then build_only=1; shift; fi
out=$(mkdir -p "${1:-build/sanitize}" && cd "${1:-build/sanitize}" && pwd)

# The libraries also carry libFuzzer's coverage hooks, so that the fuzz targets share this build.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DTROVIK_WITH_FUZZ=ON -DTROVIK_WITH_BENCH=OFF >/dev/null

tests=(files/files_tests format/format_tests conversion/conversion_tests volume/volume_tests cli/cli_tests controls/deftedit_rules_test)
fuzz_targets=(names conversion image directory text edits extract deftedit)
gui_tests=(ui/ui_base_test ui/ui_controls_test controls/deftedit_widget_test window/window_tests)
build_targets=("${tests[@]##*/}" "${fuzz_targets[@]/#/fuzz_}")
if ((gui)); then build_targets+=("${gui_tests[@]##*/}" trovik e2e_fixture); fi
if ((build_only)); then build_targets=("${fuzz_targets[@]/#/fuzz_}"); fi
cmake --build "$out" --target "${build_targets[@]}"
if ((build_only)); then exit 0; fi

export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export UBSAN_OPTIONS=print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
status=0
for test in "${tests[@]}"; do
  echo "== $test (address, undefined)"
  "$out/tests/$test" --gtest_brief=1 || status=1
done
if ((gui)); then
  # No leak suppressions: Qt's and X's allocations for the life of the process are still
  # reachable at exit, which LeakSanitizer does not report.
  for test in "${gui_tests[@]}"; do
    echo "== $test (address, undefined)"
    QT_QPA_PLATFORM=offscreen "$out/tests/$test" --gtest_brief=1 || status=1
  done
  # The program's own reports go to files: the end-to-end run keeps no output of the program.
  echo "== e2e_window (address, undefined)"
  rm -f "$out"/e2e-asan.*
  ASAN_OPTIONS=$ASAN_OPTIONS:log_path=$out/e2e-asan bash tests/e2e/run_e2e.sh "$out/trovik" "$out/tests/e2e/e2e_fixture" "$out" ||
    status=1
  if compgen -G "$out/e2e-asan.*" >/dev/null; then cat "$out"/e2e-asan.*; status=1; fi
fi
echo "== fuzz smoke"
ctest --test-dir "$out" --output-on-failure -R '^fuzz_smoke_' || status=1
exit $status
