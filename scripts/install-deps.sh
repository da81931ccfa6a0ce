#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Does nothing when they are all present. Everything it and apt-get say goes
# to stderr, so that a script that prints to stdout (scripts/print.sh ... -)
# sends nothing but its stream.
set -euo pipefail
exec >&2

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libboost-dev libxml2-dev libzip-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjbig-dev jbigkit-bin liblcms2-dev libmupdf-dev mupdf-tools libgxps-utils
  libpaper-dev libcups2-dev zip unzip
  cups
  libjxr-dev libjxr-tools
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
