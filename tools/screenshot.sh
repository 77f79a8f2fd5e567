#!/usr/bin/env bash
# Photographs the window after a search against a local server, for the README:
# docs/screenshot.png (or the file given). Needs a build with tests (./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests
out="${1:-docs/screenshot.png}"
mkdir -p "$(dirname "$out")"
cmake --build build --target window_screenshot >/dev/null
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 760x600x24" build/tests/window_screenshot "$(realpath -m "$out")"
echo "$out"
