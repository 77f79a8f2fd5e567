#!/usr/bin/env bash
# Fuzzes one target of tests/fuzz for a number of minutes: builds the fuzzers with clang
# and libFuzzer in build-fuzz/, starts from the target's seed corpus and keeps what it
# learns in build-fuzz/corpus/TARGET. A crashing input is written to build-fuzz/ (see the
# end of the output): add it to tests/fuzz/corpus/TARGET once it is fixed.
#   tools/fuzz.sh page_cut|engine_text|settings|query_builder MINUTES
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ne 2 ]]; then
  echo "usage: tools/fuzz.sh page_cut|engine_text|settings|query_builder MINUTES" >&2
  exit 2
fi
target=$1
minutes=$2
[[ -d tests/fuzz/corpus/$target ]] || { echo "no fuzz target '$target'" >&2; exit 2; }
tools/setup.sh --fuzz
if [[ ! -f build-fuzz/CMakeCache.txt ]]; then
  echo "First fuzz build: compiling with clang, this takes a few minutes."
fi
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKS_FUZZ=ON \
  -DBUILD_TESTING=OFF -DKS_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "fuzz_$target"
mkdir -p "build-fuzz/corpus/$target"
cd build-fuzz
exec "./tests/fuzz/fuzz_$target" -max_total_time=$((minutes * 60)) -max_len=8192 -timeout=10 \
  -print_final_stats=1 "corpus/$target" "../tests/fuzz/corpus/$target"
