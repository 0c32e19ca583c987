#!/usr/bin/env bash
# Signing: a 64-bit build given a throwaway self-signed certificate (made here) signs every
# program, and the signatures verify against it; the unsigned release zip's programs carry none.
#   signed.sh SOURCE UNSIGNED_ZIP
set -uo pipefail

source=$1 unsigned=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=fxinstall test signer" -days 2 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null &&
  printf 'throwaway' >"$work/password" &&
  openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
    -passout file:"$work/password" ||
  { echo "FAILED: cannot make a test certificate"; exit 1; }

FX_SIGN_PKCS12="$work/signer.p12" FX_SIGN_PASSWORD_FILE="$work/password" \
  cmake -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DFX_BUILD_TESTS=OFF -DCPACK_PACKAGE_DIRECTORY="$work" >/dev/null ||
  { echo "FAILED: cannot configure the signed build"; exit 1; }
cmake --build "$work/build" --target package -j 2 >/dev/null ||
  { echo "FAILED: the signed build failed"; exit 1; }

status=0
mkdir "$work/signed" "$work/unsigned"
unsigned=$(realpath "$unsigned")
(cd "$work/signed" && cmake -E tar xf "$work/$(basename "$unsigned")") &&
  (cd "$work/unsigned" && cmake -E tar xf "$unsigned") ||
  { echo "FAILED: cannot unpack the zips"; exit 1; }
for zip in signed unsigned; do
  count=$(ls "$work/$zip"/*/*.exe 2>/dev/null | wc -l)
  [ "$count" -eq 3 ] || { echo "FAILED: the $zip zip holds $count programs, not 3"; exit 1; }
done
for exe in "$work"/signed/*/*.exe; do
  if ! osslsigncode verify -CAfile "$work/cert.pem" -in "$exe" >"$work/verify" 2>&1; then
    echo "FAILED: $(basename "$exe") does not verify: $(tail -n 3 "$work/verify")"
    status=1
  fi
done
for exe in "$work"/unsigned/*/*.exe; do
  if osslsigncode extract-signature -in "$exe" -out "$work/signature" >/dev/null 2>&1; then
    echo "FAILED: $(basename "$exe") of the unsigned zip carries a signature"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "every program of the signed build verifies; the unsigned zip's carry no signature"
exit "$status"
