#!/usr/bin/env bash
# The example Inno Setup setup (examples/inno/WinterGlow.iss, which runs fxinstall.exe and
# fxremove.exe through inno/fxinstall.iss) and the recipe in docs/package-authors.md, taken from
# the guide as it stands, compiled with Inno Setup's own compiler and run under Wine the way an
# author's user runs them: silently, into an editor's directory (a copy of examples/host
# holding fxinstall.exe). The lists must come out byte for byte as expected.
#
#   inno_e2e.sh FXINSTALL_EXE FXHOST_STUB_EXE     (fxremove.exe is taken from beside fxinstall)
#
# Version 1 of the example is compiled as it is, version 2 with /DWinterGlowVersion=2.
#
# ISCC.exe comes from the npm package innosetup, which scripts/install-deps.sh installs
# ($FX_ISCC names another). The compiler and the setups it makes are 32-bit Windows programs:
# where 32-bit Wine does not run, the test is skipped (exit code 77) and says so.
set -uo pipefail

installer=$1
stub=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
iscc=${FX_ISCC:-/opt/innosetup-6.4.1/node_modules/innosetup/bin/ISCC.exe}
if [ ! -f "$iscc" ]; then
  echo "inno_e2e.sh: no Inno Setup compiler at $iscc (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
if ! "$here/wine-run.sh" win32 --version >/dev/null; then
  echo "inno_e2e.sh: skipped: Inno Setup's compiler and its setups are 32-bit Windows programs, which Wine cannot run on this machine" >&2
  exit 77
fi

export LC_ALL=C
work=$(mktemp -d)
trap 'touch "$work/stop-hold"; wait; rm -rf "$work"' EXIT

source "$here/expect.sh"
source "$here/winterglow.sh"

# The Windows path of a Linux path, through Wine's drive Z:.
winpath() { local path=${1//\//\\}; echo "Z:$path"; }

# The uninstaller hands its work to a copy of itself in TEMP and returns when that copy ends it;
# the copy then deletes it. Waiting for every process of the Wine prefix lets it finish.
wait_for_wine() {
  WINEPREFIX=${FX_WINEPREFIX:-$root/build/wineprefix} /usr/lib/wine/wineserver -w
}

run_setup() {  # run_setup [SETUP [OPTIONS...]]: the setup (version 1), silent, into $app; its log in $work/setup.log
  "$here/wine-run.sh" win32 "$work/${1:-WinterGlow-setup}.exe" /VERYSILENT /SUPPRESSMSGBOXES \
    /NORESTART "/LOG=$(winpath "$work/setup.log")" "/DIR=$(winpath "$app")" "${@:2}" >/dev/null 2>&1
  status=$?
}

run_uninstaller() {  # run_uninstaller [NAME]: the uninstaller that the setup left in $app
  "$here/wine-run.sh" win32 "$app/${1:-unins000}.exe" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART \
    >/dev/null 2>&1
  status=$?
  wait_for_wine
}

# Another Windows process (the editor, say) holds FILE of the host directory open without
# sharing, until release.
hold() {  # hold FILE
  rm -f "$work/ready-hold" "$work/stop-hold"
  "$here/wine-run.sh" win64 "$stub" hold "$(winpath "$app/$1")" "$(winpath "$work/ready-hold")" \
    "$(winpath "$work/stop-hold")" >/dev/null 2>&1 &
  holderPid=$!
  for _ in $(seq 600); do [ -e "$work/ready-hold" ] && return 0; sleep 0.05; done
  echo "hold: $1 was not held" >&2
}

release() {
  touch "$work/stop-hold"
  wait "$holderPid"
}

# --- Compiling: Inno Setup's compiler takes the example as it is; an error fails the test.
compile() {  # compile SCRIPT NAME [ISCC OPTIONS...]: SCRIPT as $work/NAME.exe
  local script=$1 name=$2
  shift 2
  if ! "$here/wine-run.sh" win32 "$iscc" /Q "/O$(winpath "$work")" "/F$name" "$@" \
       "$(winpath "$script")" >"$work/iscc.log" 2>&1; then
    cat "$work/iscc.log"
    echo "ISCC.exe cannot compile $script as $name"
    echo "0 passed, 1 failed"
    exit 1
  fi
}
guide_recipe inno "$work/recipe" WinterGlow.iss || exit 1
compile "$work/recipe/WinterGlow.iss" recipe-setup
compile "$root/examples/inno/WinterGlow.iss" WinterGlow-setup
compile "$root/examples/inno/WinterGlow.iss" WinterGlow-2-setup /DWinterGlowVersion=2
compile "$here/inno_names.iss" names-1 /DNameCase=1
compile "$here/inno_names.iss" names-2 /DNameCase=2
compile "$here/inno_names.iss" names-1-936 /DNameCase=1 /DFxCodePage=936

# --- What fxinstall.iss checks at compile time. A package name outside printable ASCII is
# written as "?" where the code page lacks its characters: the compiler stops unless the setup
# declares the code page it is meant for. Each case is a setup of DEFINES and the include,
# compiled or stopped with the include's MESSAGE.
compile_case() {  # compile_case DESCRIPTION compiles|MESSAGE DEFINES...
  local description=$1 expected=$2
  shift 2
  case=compile
  { printf '\xef\xbb\xbf'  # UTF-8 with a byte-order mark, which Inno Setup's compiler reads as such
    printf '%s\r\n' "$@" "#include \"$(winpath "$root/inno/fxinstall.iss")\"" '[Setup]' \
      'AppName=Case' 'AppVersion=1' 'DefaultDirName={commonpf}\Vaskel'
  } >"$work/case.iss"
  if "$here/wine-run.sh" win32 "$iscc" /Q "/O$(winpath "$work")" /Fcase \
       "$(winpath "$work/case.iss")" >"$work/iscc.log" 2>&1; then
    expect "$description" "$expected" compiles
  else
    expect "$description" "$expected" "$(grep -oF -- "$expected" "$work/iscc.log" ||
                                          cat "$work/iscc.log")"
  fi
}
compile_case "a name outside printable ASCII" \
  "holds characters outside printable ASCII (é霓虹)" \
  '#define FxPackage "Néon 霓虹"' '#define FxScene "Nature>Neon"'
compile_case "a name outside printable ASCII, its code page declared" compiles \
  '#define FxCodePage 936' '#define FxPackage "Néon 霓虹"' '#define FxScene "Nature>Neon"'
compile_case "a name of every printable ASCII character" compiles \
  '#define FxPackage " !""#$%&'\''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~"' \
  '#define FxScene "Nature>Neon"'

# --- The guide's recipe, compiled as it stands there: it installs the package, and its
# uninstaller takes it out again.
new_host recipe
run_setup recipe-setup
expect "recipe: exit code" 0 "$status"
expect "recipe: section" "$winterGlowSection" "$(section WinterGlow)"
expect_installed
run_uninstaller
expect_uninstalled

# --- A first installation: the effect file is copied, the section written, the lists merged.
new_host install
run_setup
expect "setup exit code" 0 "$status"
expect_installed
expect "section" "$winterGlowSection" "$(section WinterGlow)"
expect "effect file copied" same \
  "$(cmp -s "$root/examples/nsis/WinterGlow.eff" "$app/WinterGlow.eff" && echo same)"

# --- The same setup again changes no list.
before=$(cd "$app" && md5sum -- *.txt)
run_setup
expect "second run: exit code" 0 "$status"
expect "second run: every list as it was" "$before" "$(cd "$app" && md5sum -- *.txt)"

# --- The uninstaller runs fxremove.exe first, then deletes the section and the effect file:
# every list is back to its bytes before the package.
run_uninstaller
expect_uninstalled

# --- Version 2 installed over version 1, without uninstalling: its section replaces version 1's,
# and what version 2 no longer declares leaves the lists. The uninstaller then gives back every
# byte.
new_host upgrade
run_setup
expect "version 1: exit code" 0 "$status"
run_setup WinterGlow-2-setup
expect "version 2: exit code" 0 "$status"
expect "version 2's section" "$winterGlow2Section" "$(section WinterGlow)"
expect_upgraded
run_uninstaller
expect_uninstalled

# --- An upgrade that cannot replace a file: the editor holds WinterGlow.eff open, version 2's
# setup cannot replace it, aborts (the default of /SUPPRESSMSGBOXES; exit code 5) and rolls
# back. Version 1 stays installed as it was: its section, its lists, and an uninstaller that
# gives back every byte.
new_host cancelled
run_setup
hold WinterGlow.eff
run_setup WinterGlow-2-setup
release
expect "exit code" 5 "$status"
expect "version 1's section kept" "$winterGlowSection" "$(section WinterGlow)"
expect_installed
run_uninstaller
expect_uninstalled

# --- An older section in other letter case, which the INI functions would update in place
# and fxinstall would not find: the setup writes the section afresh, and it installs.
new_host older
printf '[winterglow]\r\ntextin=Old>Gone\r\n' >>"$app/ExEffConfig.ini"
run_setup
expect "exit code" 0 "$status"
expect "only the new section" "$winterGlowSection" "$(section WinterGlow)"
expect_installed

# --- A list that cannot be written: fxinstall exits 2; the setup ends with its custom exit
# code (100 + 2, outside Inno Setup's own 1 to 8), keeps the section for the next run, and its
# log holds the line fxinstall printed. Run again once the list may be written, it finishes.
new_host readonly
chmod a-w "$app/SceneList.txt"
run_setup
expect "exit code" 102 "$status"
expect "section kept for the next run" "$winterGlowSection" "$(section WinterGlow)"
expect_bytes SceneList.txt '+Nature\r\nSunrise\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n'
# (The log holds it a second time inside the suppressed message box's text, after no time stamp.)
expect "fxinstall's line in the setup's log" 1 \
  "$(tr -d '\r' <"$work/setup.log" |
     grep -c '^[0-9-]* [0-9:.]*   fxinstall: cannot write .*SceneList\.txt: the file is read-only')"
# The include's texts in the setup's language: the setup run in each of its languages (/LANG=)
# leaves in its log, in UTF-8, the Retry box's lead line and the box after it as the user reads
# them.
lead_lines() {  # lead_lines LANGUAGE: the lines of the log that hold the texts for LANGUAGE
  if [ "$1" = english ]; then
    printf '%s\n' "Some effects of WinterGlow could not be added to the editor's lists. Close the editor, make sure the files in $(winpath "$app") may be written, and click Retry." \
      "The effects of WinterGlow were not all added to the editor's lists. Run this setup again to finish."
  else
    printf '%s\n' "WinterGlow 的部分特效未能添加到编辑器的列表中。请关闭编辑器，确认 $(winpath "$app") 中的文件可以写入，然后单击“重试”。" \
      "WinterGlow 的特效未能全部添加到编辑器的列表中。请重新运行本安装程序以完成安装。"
  fi
}
for language in english chinesesimplified; do
  rm -f "$work/setup.log"
  run_setup WinterGlow-setup "/LANG=$language"
  expect "$language: exit code" 102 "$status"
  expect "$language: the texts in the setup's log" "$(lead_lines "$language")" \
    "$(tr -d '\r' <"$work/setup.log" | sed 's/^ *//' | grep -xF -f <(lead_lines "$language"))"
done
# fxinstall's own line in the log, the one the Retry box shows below the include's text, on a
# Chinese Windows (zh_CN.GBK: code page 936, Chinese display language): fxinstall writes it in
# GBK, which the include must read as such, and in the setup's language, which the include
# tells it, so a setup run in English gets the English line there too.
if has_locale zh_CN.GBK; then
  for language in chinesesimplified english; do
    if [ $language = english ]; then
      line="fxinstall: cannot write $(winpath "$app")\SceneList.txt: the file is read-only"
    else
      line="fxinstall: 无法写入 $(winpath "$app")\SceneList.txt：文件为只读"
    fi
    rm -f "$work/setup.log"
    LC_ALL=zh_CN.GBK run_setup WinterGlow-setup "/LANG=$language"
    expect "$language on a Chinese Windows: exit code" 102 "$status"
    expect "$language on a Chinese Windows: fxinstall's line in the log" 1 \
      "$(tr -d '\r' <"$work/setup.log" | sed -n 's/^[0-9-]* [0-9:.]*   //p' | grep -cxF "$line")"
  done
else
  skipped="inno_e2e.sh: fxinstall's line on a Chinese Windows was not checked: the locale zh_CN.GBK is missing (scripts/install-deps.sh makes it)"
fi
chmod u+w "$app/SceneList.txt"
run_setup
expect "retry: exit code" 0 "$status"
expect_installed

# --- Uninstalling while a list cannot be written: fxremove exits 2, and the uninstaller stops
# before it removes anything, keeping the section, the effect file and itself. Run again once
# the list may be written, it gives back every byte of the lists.
chmod a-w "$app/SceneList.txt"
run_uninstaller
expect "uninstall: exit code is not 0" failed "$([ "$status" -ne 0 ] && echo failed)"
expect "uninstall: section kept" "$winterGlowSection" "$(section WinterGlow)"
expect "uninstall: effect file and uninstaller kept" "WinterGlow.eff unins000.exe " \
  "$(cd "$app" && ls WinterGlow.eff unins000.exe 2>/dev/null | tr '\n' ' ')"
chmod u+w "$app/SceneList.txt"
run_uninstaller
expect_uninstalled
expect "uninstall: the uninstaller deleted" "" "$(ls "$app"/unins000.* 2>/dev/null)"

# --- A package installed before fxinstall kept records (no record of it): the uninstaller
# falls back to fxremove --from-config, which takes out the lines the section declares.
new_host norecord
run_setup
expect "no record: setup exit code" 0 "$status"
rm "$app/fxinstall-record.txt"
run_uninstaller
expect_lists_as_before
expect "no record: uninstall exit code" 0 "$status"
expect "no record: section deleted" "" "$(section WinterGlow)"
# The list the installation created is left empty: without a record nothing tells that it
# was missing before.
expect_bytes StyleList.txt ''

# --- Package names that need quoting, in the script and on the command line: "Ann's Café" and
# "$5 "Deal" & Co\", one setup each. Each section stands under its name as it is, fxinstall
# finds it, and the uninstallers take both packages out again.
new_host names
run_setup names-1
expect "Ann's Café: exit code" 0 "$status"
run_setup names-2
expect "\$5 ...: exit code" 0 "$status"
expect "the sections' names" $'[Ann\'s Caf\xe9]\n[$5 "Deal" & Co\\]' \
  "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep -F -e "[Ann" -e '[$5')"
expect_bytes SceneList.txt "+Nature\r\nSunrise\r\nAnn's snow\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n"
expect_bytes TextInEffectList.txt '+Fade\r\nFadeIn:=0,10,0\r\nFadeLeaves:=0,10,0\r\nDeal "$5"\r\n\r\n+\xbb\xac\xb6\xaf\r\n\xd7\xf3\xbb\xac:=1,5\r\n\r\n'
run_uninstaller unins001
expect "uninstall \$5 ...: exit code" 0 "$status"
run_uninstaller unins000
expect "uninstall Ann's Café: exit code" 0 "$status"
expect "uninstall: sections deleted" "" "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep -F -e "[Ann" -e '[$5')"
expect_lists_as_before
expect "uninstall: record deleted" "" "$(ls "$app"/fxinstall-record.txt 2>/dev/null)"

# --- The setup of "Ann's Café" declaring code page 936, run where the code page is 1252: it
# stops at its start, before it installs anything, with Inno Setup's exit code for a setup that
# did not initialize (1).
new_host names-936
run_setup names-1-936
expect "exit code" 1 "$status"
expect "no section written" "" "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep -F "[Ann")"
expect_lists_as_before
expect "nothing installed" "" "$(cd "$app" && ls fxinstall-record.txt unins000.exe 2>/dev/null)"

# --- A directory that is not the editor's (no fxinstall.exe): the setup stops before it
# installs anything, with Inno Setup's exit code for "cannot proceed" (7).
case=elsewhere
app="$work/$case/Other dir"
mkdir -p "$app"
run_setup
expect "exit code" 7 "$status"
expect "nothing written" "" "$(ls -A "$app")"

# --- A folder that holds a copy of fxinstall.exe but none of the editor's lists is not the
# editor's directory either: the same exit code, and nothing written beside the copy.
case=copy
app="$work/$case/Downloads"
mkdir -p "$app"
cp "$installer" "$app/fxinstall.exe"
run_setup
expect "exit code" 7 "$status"
expect "nothing written" "fxinstall.exe" "$(ls -A "$app")"

[ -n "${skipped:-}" ] && echo "$skipped"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
