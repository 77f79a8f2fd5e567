#!/usr/bin/env bash
# Installs what is missing, builds Kestrel Scout and runs every test, then runs every test
# again in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh --tests

jobs=$(nproc)
if [[ ! -f build/CMakeCache.txt ]]; then
  echo "First build: compiling Kestrel Scout, this takes a few minutes."
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKS_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

if [[ "${KS_SKIP_SANITIZERS:-0}" != "1" ]]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKS_SANITIZE=ON -DBUILD_TESTING=ON \
        -DKS_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build-sanitize -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
fi
