# The example host directory (examples/host) and the example package WinterGlow, for the tests
# of the example setups (nsis_e2e.sh, inno_e2e.sh), sourced after expect.sh. The test sets
# $root (the source tree), $work (a scratch directory) and $installer (fxinstall.exe, with
# fxremove.exe beside it); the functions set and use $case and $app, the case's host directory.

# guide_recipe NAME DIRECTORY FILE: writes the recipe NAME (nsis, inno) of the guide for package
# authors, the fenced block after its line "<!-- recipe NAME: ... -->", as it stands into
# DIRECTORY/FILE, beside a copy of the include and of the example's effect file, the way the
# guide tells an author to set it up. Fails when the guide has no such block.
guide_recipe() {
  local name=$1 dir=$2 file=$3
  mkdir -p "$dir"
  awk -v marker="<!-- recipe $name:" '
    index($0, marker) == 1 { found = 1; next }
    found && !inside && /^```/ { inside = 1; next }
    inside && /^```$/ { done = 1; exit }
    inside { print }
    END { exit !done }' "$root/docs/package-authors.md" >"$dir/$file" || {
    echo "docs/package-authors.md has no recipe $name (a fenced block after <!-- recipe $name: -->)"
    return 1
  }
  cp "$root/nsis/fxinstall.nsh" "$root/inno/fxinstall.iss" "$root/examples/nsis/WinterGlow.eff" \
    "$dir/"
}

# expect_bytes FILE FORMAT: FILE in the host directory holds exactly the bytes printf FORMAT
# gives.
expect_bytes() {
  printf "$2" >"$work/expected"
  expect "$1" "$(od -An -c "$work/expected")" "$(od -An -c "$app/$1" 2>&1)"
}

# A fresh editor directory, with a space in its path like "Program Files".
new_host() {
  case=$1
  app="$work/$case/Vaskel dir"
  mkdir -p "$app"
  cp "$root"/examples/host/* "$app/"
  cp "$installer" "$app/fxinstall.exe"
  cp "$(dirname "$installer")/fxremove.exe" "$app/fxremove.exe"
}

# The lines of every section of ExEffConfig.ini whose name is NAME in any letter case.
section() {
  tr -d '\r' <"$app/ExEffConfig.ini" | awk -v name="[$(tr '[:upper:]' '[:lower:]' <<<"$1")]" '
    /^\[/ { inside = (tolower($0) == name) }
    inside'
}

winterGlowSection='[WinterGlow]
TextIn=Frost>FrostIn:=0,10,1;Frost>FrostSparkle
TextOut=Frost>FrostOut:=1,10,1
Style=Frost>IcyLetters:=2,1
Scene=Nature>Snowfall
Dir=MovieTitle'

# The editor's lists once WinterGlow is installed into examples/host.
expect_installed() {
  expect_bytes TextInEffectList.txt '+Fade\r\nFadeIn:=0,10,0\r\nFadeLeaves:=0,10,0\r\n\r\n+\xbb\xac\xb6\xaf\r\n\xd7\xf3\xbb\xac:=1,5\r\n\r\n+Frost\r\nFrostIn:=0,10,1\r\nFrostSparkle\r\n\r\n'
  expect_bytes TextOutEffectList.txt '+Fade\r\nFadeOut:=1,10,0\r\n\r\n+Frost\r\nFrostOut:=1,10,1\r\n\r\n'
  expect_bytes StyleList.txt '+Frost\r\nIcyLetters:=2,1\r\n\r\n'
  expect_bytes SceneList.txt '+Nature\r\nSunrise\r\nSnowfall\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n'
  expect_bytes MovieTitle.txt 'WinterTitles\r\n\xb4\xba\xbd\xda\xc6\xac\xcd\xb7\r\nWinterGlow\r\n'
  expect_bytes ToneList.txt '+Film\r\nSepia:=30,10\r\n\r\n'
}

# Version 2 of the example (built with WINTERGLOW_VERSION=2 or WinterGlowVersion=2).
winterGlow2Section='[WinterGlow]
TextIn=Frost>FrostIn:=0,12,1;Frost>FrostShimmer
TextOut=Frost>FrostOut:=1,10,1
Scene=Nature>Snowfall'

# The editor's lists once version 2 is installed over version 1: FrostIn has its new
# parameters and FrostShimmer is added; FrostSparkle, the style and the title, which version 2
# no longer declares, are taken out, and with the style StyleList.txt, which version 1 created.
expect_upgraded() {
  expect_bytes TextInEffectList.txt '+Fade\r\nFadeIn:=0,10,0\r\nFadeLeaves:=0,10,0\r\n\r\n+\xbb\xac\xb6\xaf\r\n\xd7\xf3\xbb\xac:=1,5\r\n\r\n+Frost\r\nFrostIn:=0,12,1\r\nFrostShimmer\r\n\r\n'
  expect_bytes TextOutEffectList.txt '+Fade\r\nFadeOut:=1,10,0\r\n\r\n+Frost\r\nFrostOut:=1,10,1\r\n\r\n'
  expect "upgrade: StyleList.txt deleted" "" "$(ls "$app"/StyleList.txt 2>/dev/null)"
  expect_bytes SceneList.txt '+Nature\r\nSunrise\r\nSnowfall\r\n\r\n*\xb3\xc7\xca\xd0\r\n\xd2\xb9\xbe\xb0\r\n\r\n'
  expect_bytes MovieTitle.txt 'WinterTitles\r\n\xb4\xba\xbd\xda\xc6\xac\xcd\xb7\r\n'
  expect_bytes ToneList.txt '+Film\r\nSepia:=30,10\r\n\r\n'
}

checksums() { (cd "$app" && md5sum -- *); }

# The lists that examples/host holds are back to their bytes.
expect_lists_as_before() {
  for list in TextInEffectList.txt TextOutEffectList.txt SceneList.txt MovieTitle.txt ToneList.txt; do
    expect "uninstall: $list as before the package" same \
      "$(cmp -s "$root/examples/host/$list" "$app/$list" && echo same)"
  done
}

# After the uninstaller: the section and the effect file are gone, and every list is back to
# its bytes before the package (ExEffConfig.ini is not: the INI functions rewrite it as a
# whole, and Wine's drop its blank lines).
expect_uninstalled() {
  expect "uninstall: exit code" 0 "$status"
  expect "uninstall: section deleted" "" "$(section WinterGlow)"
  expect "uninstall: other sections kept" "[AutumnTitles] [ClassicTones] " \
    "$(tr -d '\r' <"$app/ExEffConfig.ini" | grep '^\[' | tr '\n' ' ')"
  expect "uninstall: effect file deleted" "" "$(ls "$app"/WinterGlow.eff 2>/dev/null)"
  expect_lists_as_before
  # StyleList.txt and the record did not exist before the package: they are gone again.
  expect "uninstall: files the installation created deleted" "" \
    "$(cd "$app" && ls StyleList.txt fxinstall-record.txt 2>/dev/null)"
}

