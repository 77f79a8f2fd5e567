#!/usr/bin/env bash
# Installs the Debian packages Kestrel Scout needs to build, run and test, when missing.
# Quiet when everything is there already. --tests adds what the tests and benchmarks need,
# --fuzz what tools/fuzz.sh needs.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
  libcurl4-openssl-dev libsqlite3-dev libzip-dev zlib1g-dev libzstd-dev
  libxlsxwriter-dev libshp-dev
  # What the programs need at run time rather than to build: the certificate store for
  # HTTPS engines, fonts for the window's text, the opener for links and mail addresses,
  # the MIME database that names results files.
  ca-certificates fonts-dejavu-core xdg-utils shared-mime-info
)
case "${1:-}" in
  --tests) packages+=(libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
                   python3 python3-openpyxl python3-pyftpdlib poppler-utils sqlite3 xvfb xauth
                   imagemagick hyperfine) ;;
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "First run: installing packages and building, this takes a few minutes."
echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
