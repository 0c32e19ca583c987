; A setup of two packages whose names need quoting, for nsis_e2e.sh: "Ann's Café" (an apostrophe,
; a blank, a letter outside ASCII) and "$5 "Deal" & Co\" (a dollar sign, quotes, an ampersand,
; a backslash at the end), written as NSIS strings ($$ for $, $\" for "). Each reaches the
; section and the command lines of fxinstall.exe and fxremove.exe as it is. Built with
; -INPUTCHARSET UTF8.
Target amd64-unicode

!include LogicLib.nsh
!addincludedir "..\..\nsis"
!include "fxinstall.nsh"

!define ANN "Ann's Café"
!define DEAL "$$5 $\"Deal$\" & Co\"
!define CONFIG "$INSTDIR\ExEffConfig.ini"

Name "Names"
OutFile "names-setup.exe"
RequestExecutionLevel admin

Section
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\names-uninstall.exe"

  !insertmacro FXINSTALL_SECTION "${ANN}"
  WriteINIStr "${CONFIG}" "${ANN}" "Scene" "Nature>Ann's snow"
  FlushINI "${CONFIG}"
  !insertmacro FXINSTALL_RUN "${ANN}"

  !insertmacro FXINSTALL_SECTION "${DEAL}"
  WriteINIStr "${CONFIG}" "${DEAL}" "TextIn" "Fade>Deal $\"$$5$\""
  FlushINI "${CONFIG}"
  !insertmacro FXINSTALL_RUN "${DEAL}"
SectionEnd

Section "Uninstall"
  !insertmacro FXINSTALL_REMOVE "${ANN}"
  !insertmacro FXINSTALL_REMOVE "${DEAL}"
  Delete "$INSTDIR\names-uninstall.exe"
SectionEnd
