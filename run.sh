#!/usr/bin/env bash
# Installs what is missing, builds Kestrel Scout and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
if [[ ! -f build/CMakeCache.txt ]]; then
  echo "First build: compiling Kestrel Scout, this takes a few minutes."
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKS_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j "$(nproc)"
if [[ $# -eq 0 ]]; then
  exec build/src/cli/kestrel-scout-cli engines
fi
exec build/src/cli/kestrel-scout-cli "$@"
