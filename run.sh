#!/usr/bin/env bash
# Installs what is missing, builds Kestrel Scout and starts it: the window with no
# arguments, the command-line program kestrel-scout-cli with arguments.
set -euo pipefail
cd "$(dirname "$0")"
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display to show the Kestrel Scout window on; search from the command line instead: ./run.sh search --term TERM --site SITE --engine NAME (./run.sh --help for more)" >&2
  exit 1
fi
tools/setup.sh
if [[ ! -f build/CMakeCache.txt ]]; then
  echo "First build: compiling Kestrel Scout, this takes a few minutes."
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKS_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
if [[ $# -gt 0 ]]; then
  exec build/src/cli/kestrel-scout-cli "$@"
fi
exec build/src/app/kestrel-scout
