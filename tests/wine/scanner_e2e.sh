#!/usr/bin/env bash
# fxinstall.exe and fxremove.exe under Wine beside a stand-in virus scanner (scanner.cpp) that
# holds every new or changed file of the host directory for 50 to 800 ms, without sharing its
# deletion: rounds of install A, install B, remove A each exit 0, leave the lists byte for byte
# as without the scanner, and leave no temporary file behind.
#
#   scanner_e2e.sh ARCH FXINSTALL_EXE SCANNER_EXE [ROUNDS]
set -uo pipefail

arch=$1 installer=$2 scanner=$3 rounds=${4:-20}
here=$(cd "$(dirname "$0")" && pwd)
"$here/wine-run.sh" "$arch" --version >/dev/null || exit $?
work=$(mktemp -d)
trap 'wait; rm -rf "$work"' EXIT
source "$here/expect.sh"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

app="$work/app"
fresh() {
  rm -rf "$app" && mkdir -p "$app"
  cp "$installer" "$app/fxinstall.exe"
  cp "$(dirname "$installer")/fxremove.exe" "$app/fxremove.exe"
  printf '[A]\r\nTextIn=G>a;Fade>f:=2\r\nScene=N>n\r\nDir=MovieTitle\r\n' >"$app/ExEffConfig.ini"
  printf '[B]\r\nTextIn=G>b;Fade>f:=3\r\nTone=T>t\r\n' >>"$app/ExEffConfig.ini"
  printf '+Fade\r\nf:=1\r\n\r\n' >"$app/TextInEffectList.txt"
  printf 'X\r\n' >"$app/MovieTitle.txt"
}
run() {  # run PROGRAM PACKAGE: its exit code and what it said
  "$here/wine-run.sh" "$arch" "$app/$1" "$2" 2>&1 | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
state() {  # every file but the programs, with its bytes
  (cd "$app" && for f in $(ls -A | sort); do
    case "$f" in fxinstall.exe | fxremove.exe) continue ;; esac
    printf '%s %s\n' "$f" "$(od -An -c "$f" | tr -s ' \n' ' ')"
  done)
}
steps() {
  local said
  said=$(run fxinstall.exe A) || echo "install A: $? $said"
  said=$(run fxinstall.exe B) || echo "install B: $? $said"
  said=$(run fxremove.exe A) || echo "remove A: $? $said"
}

case="without a scanner"
fresh
expect "every step exits with 0" "" "$(steps)"
expected=$(state)

case="with a scanner"
for round in $(seq "$rounds"); do
  fresh
  "$here/wine-run.sh" "$arch" "$scanner" "$(winpath "$app")" 60 &
  scannerPid=$!
  sleep 0.5
  case="with a scanner, round $round"
  expect "every step exits with 0" "" "$(steps)"
  kill "$scannerPid" 2>/dev/null
  wait "$scannerPid" 2>/dev/null
  expect "the files as without a scanner, and nothing else" "$expected" "$(state)"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
