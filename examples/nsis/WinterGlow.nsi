; Setup of the WinterGlow effect package: copies the effect file into the editor's directory,
; writes the package's section of ExEffConfig.ini and runs fxinstall.exe, which merges the
; entries into the editor's lists. The uninstaller undoes it. See docs/package-authors.md.
;
;   makensis WinterGlow.nsi          builds WinterGlow-setup.exe beside this file (version 1;
;                                    makensis -DWINTERGLOW_VERSION=2 builds version 2)
;   WinterGlow-setup.exe /S /D=C:\Program Files\Vaskel     installs without asking (the editor's
;                                    directory last, unquoted); the exit code is 0 when all is done

; A Unicode setup for every Windows: x86-unicode, the target of the official NSIS download. It
; writes the section through the system's ANSI code page, so every text below is plain ASCII
; (see "Code page" in the guide). For a 64-bit setup, write "Target amd64-unicode" instead,
; where makensis has the amd64 stubs (the test suite builds this script both ways).
Unicode true

!include LogicLib.nsh
; fxinstall.nsh runs fxinstall.exe and fxremove.exe and handles their exit codes. It is in the
; release zip (nsis\fxinstall.nsh): put it beside your script. Here it comes from the source tree.
!addincludedir "..\..\nsis"
!include "fxinstall.nsh"

; Version 2 of the package is installed over version 1 without uninstalling it: its section
; replaces the old one, and fxinstall takes out of the lists what version 1 put there and
; version 2 no longer declares.
!ifndef WINTERGLOW_VERSION
  !define WINTERGLOW_VERSION 1
!endif

!define PACKAGE "WinterGlow"
!define CONFIG "$INSTDIR\ExEffConfig.ini"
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
; editor's lists: the directory page accepts only a directory that holds both
; (FXINSTALL_IsEditorDir, from fxinstall.nsh).
Function .onVerifyInstDir
  ${IfNot} ${FXINSTALL_IsEditorDir} "$INSTDIR"
    Abort
  ${EndIf}
FunctionEnd

Section "${PACKAGE}"
  ; A silent setup (/S /D=...) shows no directory page: check again.
  ${IfNot} ${FXINSTALL_IsEditorDir} "$INSTDIR"
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR is not the editor's directory: it holds no fxinstall.exe, or none of the editor's lists." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "WinterGlow.eff"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PACKAGE} effects"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'

  ; The section is written afresh once the files are in place (fxinstall.nsh says why): a setup
  ; stopped before leaves the installed version's section as it was.
  !insertmacro FXINSTALL_SECTION "${PACKAGE}"
  ; One key per category, all its entries in one value (a second WriteINIStr of the same key
  ; replaces the first). A value holds at most 1023 characters; a longer one is cut silently.
!if ${WINTERGLOW_VERSION} == 1
  WriteINIStr "${CONFIG}" "${PACKAGE}" "TextIn" "Frost>FrostIn:=0,10,1;Frost>FrostSparkle"
  WriteINIStr "${CONFIG}" "${PACKAGE}" "TextOut" "Frost>FrostOut:=1,10,1"
  WriteINIStr "${CONFIG}" "${PACKAGE}" "Style" "Frost>IcyLetters:=2,1"
  WriteINIStr "${CONFIG}" "${PACKAGE}" "Scene" "Nature>Snowfall"
  WriteINIStr "${CONFIG}" "${PACKAGE}" "Dir" "MovieTitle"
!else
  ; Version 2: FrostIn with new parameters, FrostShimmer instead of FrostSparkle, no style and
  ; no longer a title package. Every key it keeps is written whole.
  WriteINIStr "${CONFIG}" "${PACKAGE}" "TextIn" "Frost>FrostIn:=0,12,1;Frost>FrostShimmer"
  WriteINIStr "${CONFIG}" "${PACKAGE}" "TextOut" "Frost>FrostOut:=1,10,1"
  WriteINIStr "${CONFIG}" "${PACKAGE}" "Scene" "Nature>Snowfall"
!endif
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Cannot write ${CONFIG}." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ; Written to disk before fxinstall reads it. (The flush may set the error flag even when it
  ; worked, so the flag is looked at before.)
  FlushINI "${CONFIG}"

  ; Runs "$INSTDIR\fxinstall.exe" "WinterGlow" and handles its exit code (fxinstall.nsh).
  !insertmacro FXINSTALL_RUN "${PACKAGE}"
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
