#!/usr/bin/env bash
# Serves the built page on this machine only and says where; Ctrl+C stops it.
# Usage: scripts/run-web.sh SITE_DIR [PORT]
set -euo pipefail
site=${1:?usage: scripts/run-web.sh SITE_DIR [PORT]}
port=${2:-8026}
echo "Trovik's page: http://127.0.0.1:$port/ (from $site; Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
