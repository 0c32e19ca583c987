; Setup of the WinterGlow effect package: copies the effect file into the editor's directory,
; writes the package's section of ExEffConfig.ini and runs fxinstall.exe, which merges the
; entries into the editor's lists. The uninstaller undoes it. See docs/package-authors.md.
;
;   makensis WinterGlow.nsi          builds WinterGlow-setup.exe beside this file (version 1;
;                                    makensis -DWINTERGLOW_VERSION=2 builds version 2, and
;                                    -DWINTERGLOW_LANGUAGE=SimpChinese a setup in Chinese only)
;   WinterGlow-setup.exe /S /D=C:\Program Files\Vaskel     installs without asking (the editor's
;                                    directory last, unquoted); the exit code is 0 when all is done

; A Unicode setup for every Windows: x86-unicode, the target of the official NSIS download. It
; writes the section through the system's ANSI code page, so every text below is plain ASCII
; (see "Code page" in the guide). For a 64-bit setup, write "Target amd64-unicode" instead,
; where makensis has the amd64 stubs (the test suite builds this script both ways).
Unicode true

; Version 2 of the package is installed over version 1 without uninstalling it: its section
; replaces the old one, and fxinstall takes out of the lists what version 1 put there and
; version 2 no longer declares.
!ifndef WINTERGLOW_VERSION
  !define WINTERGLOW_VERSION 1
!endif

!define PACKAGE "WinterGlow"
; The keys of the package's section, one define each, named after the key; fxinstall.nsh writes
; them. One key per category, all its entries in one value, under 1,023 characters.
!if ${WINTERGLOW_VERSION} == 1
  !define FXINSTALL_TextIn "Frost>FrostIn:=0,10,1;Frost>FrostSparkle"
  !define FXINSTALL_TextOut "Frost>FrostOut:=1,10,1"
  !define FXINSTALL_Style "Frost>IcyLetters:=2,1"
  !define FXINSTALL_Scene "Nature>Snowfall"
  !define FXINSTALL_Dir "MovieTitle"
!else
  ; Version 2: FrostIn with new parameters, FrostShimmer instead of FrostSparkle, no style and
  ; no longer a title package. Every key it keeps is written whole.
  !define FXINSTALL_TextIn "Frost>FrostIn:=0,12,1;Frost>FrostShimmer"
  !define FXINSTALL_TextOut "Frost>FrostOut:=1,10,1"
  !define FXINSTALL_Scene "Nature>Snowfall"
!endif
; The setup speaks the user's language, English or Simplified Chinese: NSIS picks the one of
; Windows's display language, and English elsewhere. makensis -DWINTERGLOW_LANGUAGE=SimpChinese
; (or English) builds a setup in that one language. The languages are loaded before
; fxinstall.nsh, whose texts come in both: it declares them for the languages loaded by then.
!ifdef WINTERGLOW_LANGUAGE
  LoadLanguageFile "${NSISDIR}\Contrib\Language files\${WINTERGLOW_LANGUAGE}.nlf"
!else
  LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
  LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"
!endif

; fxinstall.nsh writes the section and runs fxinstall.exe and fxremove.exe, and handles their
; exit codes. It is in the release zip (nsis\fxinstall.nsh): put it beside your script. Here it
; comes from the source tree.
!addincludedir "..\..\nsis"
!include "fxinstall.nsh"

!define UNINSTALLER "${PACKAGE}-uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PACKAGE}"

Name "${PACKAGE} effects"
OutFile "${PACKAGE}-setup.exe"
; The editor usually lives under Program Files, where only an elevated process may write, and
; fxinstall.exe asks for no elevation of its own: it inherits the setup's.
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES64\Vaskel"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; fxinstall.exe works on the files next to itself, so the package goes where it is, beside the
; editor's lists: the directory page accepts only a directory that holds both.
Function .onVerifyInstDir
  !insertmacro FXINSTALL_CHECK_DIR
FunctionEnd

Section "${PACKAGE}"
  ; A silent setup (/S /D=...) shows no directory page: it stops here, before any file is copied.
  !insertmacro FXINSTALL_CHECK_DIR

  SetOutPath "$INSTDIR"
  File "WinterGlow.eff"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PACKAGE} effects"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'

  ; Once the files are in place (a setup stopped before leaves the installed version's section
  ; as it was): writes the section afresh from the defines above, then runs
  ; "$INSTDIR\fxinstall.exe" "WinterGlow" and handles its exit code.
  !insertmacro FXINSTALL_INSTALL "${PACKAGE}"
SectionEnd

Section "Uninstall"
  ; First: fxremove.exe takes out what fxinstall put into the lists for this package, reading
  ; what it needs before the section goes; the section is deleted only when that worked. On
  ; failure the uninstaller stops here and keeps everything for the next attempt.
  !insertmacro FXINSTALL_REMOVE "${PACKAGE}"

  Delete "$INSTDIR\WinterGlow.eff"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
SectionEnd
