#!/usr/bin/env bash
# Starts the program from the build folder, or says why it cannot.
set -euo pipefail
build=${1:-build}
if [[ ! -x "$build/trovik" ]]; then
  echo "The Trovik window is not built in $build: build it with make build, or make run (see README)." >&2
  exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: Trovik is a desktop program and needs a graphical session (DISPLAY is not set)." >&2
  exit 1
fi
exec "$build/trovik"
