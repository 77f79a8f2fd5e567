#!/bin/bash
# Start-up of the command line against the smallest Python process: `kestrel-scout-cli
# engines` ÷ `python3 -c pass`, whole processes, in interleaved rounds (both in each round,
# order alternating), reported as the median and range of the rounds' ratios.
# Usage: bench/cli_startup.sh <build dir> [rounds]
set -euo pipefail
build=${1:?usage: cli_startup.sh <build dir> [rounds]}
rounds=${2:-9}
cli=$(realpath "$build/src/cli/kestrel-scout-cli")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KESTREL_SCOUT_SETTINGS=$scratch/KestrelScout.ini HOME=$scratch
"$cli" engines >/dev/null  # first start: settings and catalogue installed outside the timing

if ldd "$cli" | grep -qE 'libQt6Gui|libX11|libGL|libEGL|libxcb'; then
  echo "kestrel-scout-cli loads Qt Gui, X11 or GL:" >&2
  ldd "$cli" | grep -E 'libQt6Gui|libX11|libGL|libEGL|libxcb' >&2
  exit 1
fi
echo "shared libraries loaded: $(ldd "$cli" | wc -l)"

for ((i = 0; i < rounds; i++)); do
  if ((i % 2)); then order=("/usr/bin/python3 -c pass" "$cli engines")
  else order=("$cli engines" "/usr/bin/python3 -c pass"); fi
  hyperfine -N -w 3 -r 20 --export-json "$scratch/round$i.json" "${order[@]}" >/dev/null
done
/usr/bin/python3 - "$scratch" "$rounds" <<'PY'
import json, statistics, sys
scratch, rounds = sys.argv[1], int(sys.argv[2])
ratios = []
for i in range(rounds):
    results = json.load(open(f"{scratch}/round{i}.json"))["results"]
    times = {("cli" if "kestrel" in r["command"] else "py"): r["median"] for r in results}
    ratios.append(times["cli"] / times["py"])
print(f"cli engines / python3 -c pass: median {statistics.median(ratios):.2f} "
      f"(range {min(ratios):.2f}-{max(ratios):.2f}, {rounds} rounds)")
PY
