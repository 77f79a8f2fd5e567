#!/usr/bin/env bash
# Photographs the rank history window on two months of checks, for the README:
# docs/tracking.png (or the file given). Needs a build with tests (./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests
out="${1:-docs/tracking.png}"
mkdir -p "$(dirname "$out")"
cmake --build build --target history_screenshot >/dev/null
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 900x700x24" build/tests/history_screenshot "$(realpath -m "$out")"
echo "$out"
