#!/usr/bin/env bash
# The example package setup (examples/nsis/WinterGlow.nsi, which runs fxinstall.exe and
# fxremove.exe through nsis/fxinstall.nsh) and the recipe in docs/package-authors.md, taken
# from the guide as it stands, each built with makensis for both NSIS targets and run under
# Wine the way an author's user runs them: silently, into an editor's directory (a copy of
# examples/host holding fxinstall.exe). The lists must come out byte for byte as expected.
# The amd64-unicode setup runs under 64-bit Wine; the x86-unicode one (the target of the
# official NSIS download) where 32-bit Windows programs run under Wine, and is skipped with a
# message elsewhere.
#
#   nsis_e2e.sh FXINSTALL_EXE        (fxremove.exe is taken from beside it)
set -uo pipefail

installer=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if ! command -v makensis >/dev/null; then
  echo "nsis_e2e.sh: makensis is not installed (Debian package nsis)" >&2
  exit 77
fi
"$here/wine-run.sh" win64 --version >/dev/null || exit $?

# Wine takes the ANSI code page from the locale; in the C locale it is 1252, which has no
# Chinese characters. Pinned, so that the code page case below sees the same on every machine.
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/expect.sh"
source "$here/winterglow.sh"

# Builds a setup into the work directory as NAME.exe; a script that makensis rejects or warns
# about fails the test.
build() {  # build SCRIPT NAME [MAKENSIS OPTIONS...]
  local script=$1 name=$2
  shift 2
  if ! makensis -V2 -WX "$@" "$script" "-XOutFile $work/$name.exe" >"$work/makensis.log" 2>&1; then
    cat "$work/makensis.log"
    echo "makensis cannot build $script as $name"
    echo "$passed passed, $((failed + 1)) failed"
    exit 1
  fi
}

# NSIS takes the text after /D= (or _?=) to the end of the command line, unquoted. Wine quotes
# an argument that holds a blank, so the path goes in pieces, which Wine joins with blanks.
dir_option() {  # dir_option OPTION: sets dirArgs to OPTION and the host directory's Windows path
  local path="${app//\//\\}"
  read -ra dirArgs <<<"$1Z:$path"
}

run_setup() {  # run_setup SETUP_EXE: runs it under Wine of the architecture $arch
  dir_option /D=
  "$here/wine-run.sh" "$arch" "$work/$1" /S "${dirArgs[@]}" >/dev/null 2>&1
  status=$?
}

# Runs the uninstaller in place (_?=), so that its exit code is the one it sets.
run_uninstaller() {  # run_uninstaller [UNINSTALLER_EXE]: WinterGlow's unless named
  dir_option _?=
  "$here/wine-run.sh" "$arch" "$app/${1:-WinterGlow-uninstall.exe}" /S "${dirArgs[@]}" >/dev/null 2>&1
  status=$?
}

# --- What fxinstall.nsh checks at compile time. Each case is a setup of the package NAME whose
# section comes from DEFINES, built with makensis -WX: it builds, or makensis stops with the
# include's MESSAGE (a warning stops it too, under -WX).
compile_case() {  # compile_case DESCRIPTION builds|MESSAGE NAME DEFINES...
  local description=$1 expected=$2 name=$3
  shift 3
  case=compile
  printf '%s\n' 'Unicode true' "!addincludedir \"$root/nsis\"" "$@" '!include "fxinstall.nsh"' \
    'Section' "  !insertmacro FXINSTALL_INSTALL \"$name\"" 'SectionEnd' >"$work/case.nsi"
  # In a UTF-8 locale, makensis prints the characters of a message as they are.
  if LC_ALL=C.UTF-8 makensis -V2 -WX -INPUTCHARSET UTF8 "$work/case.nsi" \
       "-XOutFile $work/case.exe" >"$work/makensis.log" 2>&1; then
    expect "$description" "$expected" builds
  else
    expect "$description" "$expected" "$(grep -oF -- "$expected" "$work/makensis.log" ||
                                          cat "$work/makensis.log")"
  fi
}
zeros() { printf '%0*d' "$1" 0; }
longValue="has 1023 characters or more, as many as an NSIS string holds"
compile_case "a value of 1,022 characters" builds WinterGlow \
  "!define FXINSTALL_TextIn \"Fade>Long:=$(zeros 1011)\""
compile_case "a value of 1,023 characters" "FXINSTALL_TextIn $longValue" WinterGlow \
  "!define FXINSTALL_TextIn \"Fade>Long:=$(zeros 1012)\""
compile_case "a long value of another key" "FXINSTALL_Scene $longValue" WinterGlow \
  "!define FXINSTALL_TextIn \"Fade>Short\"" "!define FXINSTALL_Scene \"Nature>$(zeros 2000)\""
compile_case "\$\$ counts as the one character it stands for" builds WinterGlow \
  "!define FXINSTALL_TextIn \"Fade>\$\$:=$(zeros 1014)\""
compile_case "no key defined" "Define the keys of the section of WinterGlow" WinterGlow
# A package name outside printable ASCII is written as "?" where the code page lacks its
# characters: makensis stops unless the setup declares the code page it is meant for.
outsideAscii="holds characters outside printable ASCII"
compile_case "a name outside printable ASCII" "$outsideAscii (é霓虹)" "Néon 霓虹" \
  "!define FXINSTALL_Scene \"Nature>Neon\""
compile_case "a name outside printable ASCII, its code page declared" builds "Néon 霓虹" \
  "!define FXINSTALL_CODEPAGE 936" "!define FXINSTALL_Scene \"Nature>Neon\""
compile_case "a name with a control character" "$outsideAscii ("$'\t'")" 'Tab$\there' \
  "!define FXINSTALL_Scene \"Nature>Neon\""
compile_case "a name of every printable ASCII character" builds \
  ' !$\"#$$%&'\''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~' \
  "!define FXINSTALL_Scene \"Nature>Neon\""

guide_recipe nsis "$work/recipe" WinterGlow.nsi || exit 1
build "$work/recipe/WinterGlow.nsi" recipe-x86
build "$work/recipe/WinterGlow.nsi" recipe-amd64 "-XTarget amd64-unicode"
build "$root/examples/nsis/WinterGlow.nsi" WinterGlow-x86
build "$root/examples/nsis/WinterGlow.nsi" WinterGlow-amd64 "-XTarget amd64-unicode"
build "$root/examples/nsis/WinterGlow.nsi" WinterGlow-2-x86 -DWINTERGLOW_VERSION=2
build "$root/examples/nsis/WinterGlow.nsi" WinterGlow-2-amd64 -DWINTERGLOW_VERSION=2 \
  "-XTarget amd64-unicode"
build "$root/examples/nsis/WinterGlow.nsi" WinterGlow-zh -DWINTERGLOW_LANGUAGE=SimpChinese
build "$root/examples/nsis/WinterGlow.nsi" WinterGlow-en -DWINTERGLOW_LANGUAGE=English
build "$here/nsis_codepage.nsi" nsis_codepage -INPUTCHARSET UTF8
build "$here/nsis_names.nsi" nsis_names -INPUTCHARSET UTF8
build "$here/nsis_names.nsi" nsis_names-936 -INPUTCHARSET UTF8 -DFXINSTALL_CODEPAGE=936
build "$here/nsis_output.nsi" output-zh -DPICK=2052
build "$here/nsis_output.nsi" output-en -DPICK=1033

# The cases of the example setup, built for TARGET and run under Wine of the architecture ARCH.
setup_cases() {  # setup_cases TARGET ARCH
  local target=$1 setup=WinterGlow-$1.exe
  arch=$2

  # --- The guide's recipe, built as it stands there: it installs the package, its uninstaller
  # takes it out again, and it writes nothing into a directory that is not the editor's.
  new_host "$target/recipe"
  run_setup "recipe-$target.exe"
  expect "recipe: exit code" 0 "$status"
  expect "recipe: section" "$winterGlowSection" "$(section WinterGlow)"
  expect_installed
  run_uninstaller
  expect_uninstalled
  case=$target/recipe-elsewhere
  app="$work/$case/Other dir"
  mkdir -p "$app"
  run_setup "recipe-$target.exe"
  expect "recipe: exit code" 2 "$status"
  expect "recipe: nothing written" "" "$(ls -A "$app")"

  # --- A first installation: the effect file is copied, the section written, the lists merged.
  new_host "$target/install"
  run_setup "$setup"
  expect "setup exit code" 0 "$status"
  expect_installed
  expect "section" "$winterGlowSection" "$(section WinterGlow)"
  expect "effect file copied" same \
    "$(cmp -s "$root/examples/nsis/WinterGlow.eff" "$app/WinterGlow.eff" && echo same)"

  # --- The same setup again changes no byte of any file.
  local before
  before=$(checksums)
  run_setup "$setup"
  expect "second run: exit code" 0 "$status"
  expect "second run: every file as it was" "$before" "$(checksums)"

  # --- The uninstaller runs fxremove.exe, which takes the package's lines out of the lists,
  # then deletes the section and the effect file.
  run_uninstaller
  expect_uninstalled

  # --- Version 2 installed over version 1, without uninstalling: its section replaces version
  # 1's, and what version 2 no longer declares leaves the lists. Its uninstaller then gives
  # back every byte.
  new_host "$target/upgrade"
  run_setup "$setup"
  expect "version 1: exit code" 0 "$status"
  run_setup "WinterGlow-2-$target.exe"
  expect "version 2: exit code" 0 "$status"
  expect "version 2's section" "$winterGlow2Section" "$(section WinterGlow)"
  expect_upgraded
  run_uninstaller
  expect_uninstalled

  # --- An older section in other letter case, which the INI functions would update in place
  # and fxinstall would not find: the setup writes the section afresh, and it installs.
  new_host "$target/older"
  printf '[winterglow]\r\ntextin=Old>Gone\r\n' >>"$app/ExEffConfig.ini"
  run_setup "$setup"
  expect "exit code" 0 "$status"
  expect "only the new section" "$winterGlowSection" "$(section WinterGlow)"
  expect_installed

  # --- A list that cannot be written: fxinstall exits 2, and the setup says so with its own
  # exit code. Run again once the list may be written, it finishes the job.
  new_host "$target/readonly"
  chmod a-w "$app/SceneList.txt"
  run_setup "$setup"
  expect "exit code" 2 "$status"
  expect_bytes SceneList.txt '+Nature\r\nSunrise\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n'
  expect_bytes StyleList.txt '+Frost\r\nIcyLetters:=2,1\r\n\r\n'
  expect "section kept for the next run" "$winterGlowSection" "$(section WinterGlow)"
  chmod u+w "$app/SceneList.txt"
  run_setup "$setup"
  expect "retry: exit code" 0 "$status"
  expect_installed

  # --- Uninstalling while a list cannot be written: fxremove exits 2, and the uninstaller
  # stops with its own exit code before it deletes anything, keeping the section for the next
  # attempt. Run again once the list may be written, it gives back every byte.
  chmod a-w "$app/SceneList.txt"
  run_uninstaller
  expect "uninstall: exit code" 2 "$status"
  expect "uninstall: section kept" "$winterGlowSection" "$(section WinterGlow)"
  expect "uninstall: effect file and uninstaller kept" "WinterGlow-uninstall.exe WinterGlow.eff " \
    "$(cd "$app" && ls WinterGlow.eff WinterGlow-uninstall.exe 2>/dev/null | sort | tr '\n' ' ')"
  expect "uninstall: the list it could not write" same \
    "$(printf '+Nature\r\nSunrise\r\nSnowfall\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n' |
       cmp -s - "$app/SceneList.txt" && echo same)"
  chmod u+w "$app/SceneList.txt"
  run_uninstaller
  expect_uninstalled

  # --- A package installed before fxinstall kept records (no record of it): the uninstaller
  # falls back to fxremove --from-config, which takes out the lines the section declares.
  new_host "$target/norecord"
  run_setup "$setup"
  rm "$app/fxinstall-record.txt"
  run_uninstaller
  expect "uninstall: exit code" 0 "$status"
  expect "uninstall: section deleted" "" "$(section WinterGlow)"
  expect "uninstall: effect file deleted" "" "$(ls "$app"/WinterGlow.eff 2>/dev/null)"
  expect_lists_as_before
  # The list the installation created is left empty: without a record nothing tells that it
  # was missing before.
  expect_bytes StyleList.txt ''

  # --- A directory that is not the editor's (no fxinstall.exe): the setup stops, writes nothing.
  case=$target/elsewhere
  app="$work/$case/Other dir"
  mkdir -p "$app"
  run_setup "$setup"
  expect "exit code" 2 "$status"
  expect "nothing written" "" "$(ls -A "$app")"

  # --- A folder that holds a copy of fxinstall.exe but none of the editor's lists is not the
  # editor's directory either: the same exit code, and nothing written beside the copy.
  case=$target/copy
  app="$work/$case/Downloads"
  mkdir -p "$app"
  cp "$installer" "$app/fxinstall.exe"
  run_setup "$setup"
  expect "exit code" 2 "$status"
  expect "nothing written" "fxinstall.exe" "$(ls -A "$app")"
}

setup_cases amd64 win64
if "$here/wine-run.sh" win32 --version >/dev/null 2>&1; then
  setup_cases x86 win32
else
  skipped="nsis_e2e.sh: the x86-unicode setup was built but not run: 32-bit Windows programs do not run under Wine on this machine"
fi

# --- The code page: a Unicode setup writes a Chinese group through the ANSI code page, 1252
# here, which has no Chinese characters. Each arrives as "?", and the entry meant for the
# section "*城市" goes to a new section "+??" (on a system with code page 936 it would not).
arch=win64
new_host codepage
run_setup nsis_codepage.exe
expect "exit code" 0 "$status"
expect "code page" 1252 "$(cat "$app/codepage.txt")"
expect "the section as written" "[CityNights]
Scene=??>Night snow" "$(section CityNights)"
expect_bytes SceneList.txt '+Nature\r\nSunrise\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n+??\r\nNight snow\r\n\r\n'

# --- Package names that need quoting, in NSIS strings and on the command line: "Ann's Café"
# and "$5 "Deal" & Co\". Each section stands under its name as it is, fxinstall finds it, and
# the uninstaller takes both packages out again.
new_host names
run_setup nsis_names.exe
expect "exit code" 0 "$status"
expect "the sections' names" $'[Ann\'s Caf\xe9]\n[$5 "Deal" & Co\\]' \
  "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep -F -e "[Ann" -e '[$5')"
expect_bytes SceneList.txt "+Nature\r\nSunrise\r\nAnn's snow\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n"
expect_bytes TextInEffectList.txt '+Fade\r\nFadeIn:=0,10,0\r\nFadeLeaves:=0,10,0\r\nDeal "$5"\r\n\r\n+\xbb\xac\xb6\xaf\r\n\xd7\xf3\xbb\xac:=1,5\r\n\r\n'
run_uninstaller names-uninstall.exe
expect "uninstall: exit code" 0 "$status"
expect "uninstall: sections deleted" "" "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep -F -e "[Ann" -e '[$5')"
expect_lists_as_before
expect "uninstall: record deleted" "" "$(ls "$app"/fxinstall-record.txt 2>/dev/null)"

# --- The same setup declaring code page 936, run where the code page is 1252: it stops with
# the error level of a failure before it writes anything.
new_host names-936
run_setup nsis_names-936.exe
expect "exit code" 2 "$status"
expect "no section written" "" "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep -F -e "[Ann" -e '[$5')"
expect_lists_as_before
expect "no record" "" "$(ls "$app"/fxinstall-record.txt 2>/dev/null)"

# --- The example built in one language, Chinese or English: it installs, and with a list that
# cannot be written it stops with its exit code, in either language.
for language in zh en; do
  new_host "example-$language"
  run_setup "WinterGlow-$language.exe"
  expect "$language: exit code" 0 "$status"
  expect_installed
  new_host "example-$language-readonly"
  chmod a-w "$app/SceneList.txt"
  run_setup "WinterGlow-$language.exe"
  expect "$language, a read-only list: exit code" 2 "$status"
done

# --- The include's texts in the setup's language. A silent NSIS setup keeps no log, so
# nsis_texts.nsi writes the Retry box's lead line and the reason the Abort after it gives, as a
# setup that loads the languages given (before the include) holds them in the language it runs
# in. A language the include has no texts for gets the English ones; makensis warns of each
# text it lacks.
textsDir="$work/texts"
mkdir -p "$textsDir"
textsPath="Z:${textsDir//\//\\}"
english="Some effects of WinterGlow could not be added to the editor's lists. Close the editor, make sure the files in $textsPath may be written, and click Retry.
The effects were not all added. Run this setup again to finish."
chinese="WinterGlow 的部分特效未能添加到编辑器的列表中。请关闭编辑器，确认 $textsPath 中的文件可以写入，然后单击“重试”。
特效未能全部添加。请重新运行本安装程序以完成安装。"
texts_case() {  # texts_case DESCRIPTION EXPECTED MAKENSIS_DEFINES...
  local description=$1 expected=$2
  shift 2
  case="texts: $description"
  rm -f "$textsDir/texts.txt"
  if ! makensis -V2 "$@" "$here/nsis_texts.nsi" "-XOutFile $work/texts.exe" >"$work/makensis.log" 2>&1; then
    expect "builds" builds "$(cat "$work/makensis.log")"
    return
  fi
  "$here/wine-run.sh" win64 "$work/texts.exe" /S "/D=$textsPath" >/dev/null 2>&1
  expect "the texts" "$expected" "$(iconv -f UTF-16LE -t UTF-8 "$textsDir/texts.txt")"
  # Built with the languages the include has texts for, makensis has nothing to say.
  [[ $description == *German* ]] ||
    expect "no warning" "" "$(grep -i warning "$work/makensis.log")"
}
texts_case "English and Chinese, run in Chinese" "$chinese" -DFIRST=English -DSECOND=SimpChinese -DPICK=2052
texts_case "English and Chinese, run in English" "$english" -DFIRST=English -DSECOND=SimpChinese -DPICK=1033
texts_case "Chinese only" "$chinese" -DFIRST=SimpChinese
texts_case "English only" "$english" -DFIRST=English
texts_case "English and German, run in German" "$english" -DFIRST=English -DSECOND=German -DPICK=1031
expect "German: makensis names the text it lacks" named \
  "$(grep -qF 'LangString "FXINSTALL_RetryAdd" is not set in language table of language German' \
     "$work/makensis.log" && echo named)"

# --- fxinstall's lines as a setup shows them, below the include's text in the Retry box and in
# the details list: nsis_output.nsi runs fxinstall.exe over a read-only list the way
# FXINSTALL_RUN does and writes what the include read of its output. On a Chinese Windows
# (zh_CN.GBK: code page 936, Chinese display language) fxinstall writes its line in GBK, which
# the setup must read as such; the include tells fxinstall the setup's language, so that a setup
# running in English gets the English line on that Windows too.
if ! has_locale zh_CN.GBK; then
  skipped="nsis_e2e.sh: fxinstall's lines in a setup were not checked: the locale zh_CN.GBK is missing (scripts/install-deps.sh makes it)"
else
  new_host output
  printf '[WinterGlow]\r\nScene=Nature>Snowfall\r\n' >>"$app/ExEffConfig.ini"
  chmod a-w "$app/SceneList.txt"
  for language in zh en; do
    case="output: a setup in $language, on a Chinese Windows"
    if [ $language = zh ]; then
      line="fxinstall: 无法写入 Z:${app//\//\\}\\SceneList.txt：文件为只读"
    else
      line="fxinstall: cannot write Z:${app//\//\\}\\SceneList.txt: the file is read-only"
    fi
    rm -f "$work/output.txt"
    dir_option /D=
    LC_ALL=zh_CN.GBK "$here/wine-run.sh" win64 "$work/output-$language.exe" /S "${dirArgs[@]}" \
      >/dev/null 2>&1
    # The exit code, then the line, which fxinstall ends with CR LF.
    expect "fxinstall's exit code and line" "2 $line " \
      "$(iconv -f UTF-16LE -t UTF-8 "$work/output.txt" | tr -d '\r' | tr '\n' ' ')"
  done
  chmod u+w "$app/SceneList.txt"
fi

[ -n "${skipped:-}" ] && echo "$skipped"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
