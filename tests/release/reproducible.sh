#!/usr/bin/env bash
# Builds a release zip a second time, in a directory of its own, and compares it byte for byte
# with the zip given: reproducible.sh SOURCE ZIP EPOCH TOOLCHAIN (mingw-x86_64 or mingw-i686,
# the toolchain the zip was built with)
set -uo pipefail

source=$1 zip=$2 epoch=$3 toolchain=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/$toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DFX_BUILD_TESTS=OFF -DCPACK_PACKAGE_DIRECTORY="$work" >/dev/null ||
  { echo "FAILED: cannot configure the second build"; exit 1; }
cmake --build "$work/build" --target package -j 2 >/dev/null ||
  { echo "FAILED: the second build failed"; exit 1; }
second="$work/$(basename "$zip")"
python3 "$source/scripts/reproducible_zip.py" "$second" "$epoch" || exit 1
if ! cmp -s "$zip" "$second"; then
  echo "FAILED: two builds of one commit give different zips:"
  (cd "$work" && mkdir a b && cd a && cmake -E tar xf "$zip" && cd ../b && cmake -E tar xf "$second")
  diff -r "$work/a" "$work/b" | head -n 20
  exit 1
fi
echo "$zip: the second build gives the same bytes"
