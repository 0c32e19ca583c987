#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, as root; installs nothing
# that is there already, and reaches the network only when something is missing.
#   install-deps.sh           everything the test command needs
#   install-deps.sh --build   only what building the Linux programs needs (scripts/demo.sh)
set -euo pipefail

if [ "${1:-}" = "--build" ]; then
  missing=()
  for package in cmake make g++; do dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  fi
  exit 0
fi

packages=(cmake make g++ libgtest-dev clang clang-format libclang-rt-14-dev
          g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 wine32:i386 hyperfine
          acl attr nsis python3 osslsigncode openssl nodejs locales)

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
# npm, the client that installs Inno Setup's compiler below: Debian's package, unless the
# installed nodejs brings its own (a nodejs build that does conflicts with Debian's npm).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  # 32-bit Windows programs run under Wine's i386 build.
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

# Inno Setup's compiler, ISCC.exe, for tests/wine/inno_e2e.sh: the npm package innosetup ships
# it. It goes to a fixed folder outside the work tree, so that every clone and build directory
# finds it; installed into a temporary folder first, so that a failed download leaves nothing
# that looks complete.
innosetup=/opt/innosetup-6.4.1
if [ ! -f "$innosetup/node_modules/innosetup/bin/ISCC.exe" ]; then
  echo "installing: innosetup 6.4.1 (npm) into $innosetup"
  rm -rf "$innosetup.partial"
  npm install --prefix "$innosetup.partial" --no-save --ignore-scripts --no-audit --no-fund \
    innosetup@6.4.1
  rm -rf "$innosetup"
  mv "$innosetup.partial" "$innosetup"
fi

# The locales the language tests run in: Chinese in GBK (under Wine, the ANSI code page 936 and
# the UI language Chinese (Simplified)) and in UTF-8, and English in UTF-8 (code page 1252).
for locale in zh_CN.GBK:zh_CN:GBK zh_CN.UTF-8:zh_CN:UTF-8 en_US.UTF-8:en_US:UTF-8; do
  IFS=: read -r name source charset <<<"$locale"
  if [ "$(LC_ALL="$name" locale charmap 2>/dev/null)" != "$charset" ]; then
    echo "installing: the locale $name"
    localedef -i "$source" -f "$charset" "$name"
  fi
done
