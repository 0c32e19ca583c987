#!/usr/bin/env bash
# The language and the bytes of what fxinstall.exe and fxremove.exe say, under Wine: a line on
# standard error, to a file (no console), must be the expected sentence in the ANSI code page
# byte for byte, with the folder's Windows path in it, and the run must change no file.
#
#   language_e2e.sh ARCH FXINSTALL_EXE        (fxremove.exe is taken from beside it)
#
# Wine takes the ANSI code page and the user's UI language from the locale: zh_CN.GBK gives
# 936 and Chinese (Simplified), en_US.UTF-8 gives 1252 and English. Where a locale is missing
# (scripts/install-deps.sh makes them), the test is skipped (exit code 77).
set -uo pipefail

arch=$1 installer=$2
remover="$(dirname "$installer")/fxremove.exe"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/expect.sh"
for locale in zh_CN.GBK en_US.UTF-8; do
  if ! has_locale "$locale"; then
    echo "language_e2e.sh: the locale $locale is missing (scripts/install-deps.sh makes it)" >&2
    exit 77
  fi
done
"$here/wine-run.sh" "$arch" --version >/dev/null || exit $?
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: a name, the locale, FXINSTALL_LANG (- for none), the program and its exit code,
# the line it must print in UTF-8 (FOLDER stands for the folder's Windows path as the program
# shows it), and the character set of the code page the line comes out in. The folder is named
# "效果 dir" in the locale's character set, so that its path has letters outside ASCII: 1252
# has none of them, and shows each as "?".
noRecord="中没有软件包 P 的记录；未作任何更改：对于开始保存记录之前安装的软件包，请运行 fxremove --from-config P"
cases=(
  "Chinese user, code page 936: Chinese in GBK|zh_CN.GBK|-|fxinstall|2|fxinstall: 无法写入 FOLDER\\SceneList.txt：文件为只读|GBK"
  "FXINSTALL_LANG=en over the Chinese user|zh_CN.GBK|en|fxinstall|2|fxinstall: cannot write FOLDER\\SceneList.txt: the file is read-only|GBK"
  "FXINSTALL_LANG=zh-CN where code page 1252 cannot carry it: English|en_US.UTF-8|zh-CN|fxinstall|2|fxinstall: cannot write FOLDER\\SceneList.txt: the file is read-only|CP1252"
  "fxremove, no record: Chinese in GBK|zh_CN.GBK|-|fxremove|1|fxremove: FOLDER\\fxinstall-record.txt $noRecord|GBK"
)

caseNumber=0
for row in "${cases[@]}"; do
  IFS='|' read -r case locale language program code line charset <<<"$row"
  name="效果 dir"
  dir="$work/$((++caseNumber))"
  mkdir -p "$dir"
  # The folder's name in the bytes Wine reads Linux names in: the locale's character set.
  app="$dir/$(printf '%s' "$name" | iconv -f UTF-8 -t "${locale#*.}")"
  mkdir "$app"
  cp "$installer" "$remover" "$app/"
  printf '[P]\r\nScene=G>a\r\n' >"$app/ExEffConfig.ini"
  printf '+G\r\nb\r\n' >"$app/SceneList.txt"
  chmod a-w "$app/SceneList.txt"
  before=$(cd "$app" && md5sum -- * | tr '\n' ' ')

  shown=$name
  [ "$charset" = CP1252 ] && shown="?? dir"
  folder="Z:${dir//\//\\}\\$shown"
  { printf '%s\r\n' "${line//FOLDER/$folder}" | iconv -f UTF-8 -t "$charset" >"$work/expected"; } ||
    expect "the expected line has bytes in $charset" converted failed
  [ "$language" = - ] && unset FXINSTALL_LANG || export FXINSTALL_LANG=$language
  started=$(date +%s%N)
  LC_ALL=$locale "$here/wine-run.sh" "$arch" "$app/$program.exe" P >"$work/stdout" 2>"$work/stderr"
  status=$?
  echo "$case: $((($(date +%s%N) - started) / 1000000)) ms"
  unset FXINSTALL_LANG

  expect "exit code" "$code" "$status"
  expect "stdout" "" "$(cat "$work/stdout")"
  expect "stderr, byte for byte" "$(od -An -c "$work/expected")" "$(od -An -c "$work/stderr")"
  expect "every file as it was" "$before" "$(cd "$app" && md5sum -- * | tr '\n' ' ')"
  chmod u+w "$app/SceneList.txt"
done

# fxcheck, for a Chinese user: its help, and its plan's line about the read-only list (the
# "error: " before it translated too), in GBK on standard output.
app="$work/check"
mkdir -p "$app"
cp "$(dirname "$installer")/fxcheck.exe" "$app/"
printf '[P]\r\nScene=G>a\r\n' >"$app/ExEffConfig.ini"
printf '+G\r\nb\r\n' >"$app/SceneList.txt"
chmod a-w "$app/SceneList.txt"
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK | od -An -c; }
case="fxcheck, Chinese user, code page 936"
# Through a pipe, as a setup reads it.
LC_ALL=zh_CN.GBK "$here/wine-run.sh" "$arch" "$app/fxcheck.exe" --help 2>"$work/stderr" | cat >"$work/stdout"
status=$?
expect "fxcheck --help: exit code and first line, in GBK" \
  "0 $(gbk '用法：fxcheck [--config 文件 | --remove] 软件包名 [宿主目录]')" \
  "$status $(head -n 1 "$work/stdout" | tr -d '\r\n' | od -An -c)"
LC_ALL=zh_CN.GBK "$here/wine-run.sh" "$arch" "$app/fxcheck.exe" P >"$work/stdout" 2>"$work/stderr"
status=$?
expect "fxcheck P: exit code and the line about the read-only list, in GBK" \
  "2 $(gbk "错误：无法写入 Z:${app//\//\\}\\SceneList.txt：文件为只读")" \
  "$status $(grep -a "SceneList.txt" "$work/stdout" | tail -n 1 | tr -d '\r\n' | od -An -c)"
chmod u+w "$app/SceneList.txt"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
