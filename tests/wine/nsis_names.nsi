; A setup of two packages whose names need quoting, for nsis_e2e.sh: "Ann's Café" (an apostrophe,
; a blank, a letter outside ASCII) and "$5 "Deal" & Co\" (a dollar sign, quotes, an ampersand,
; a backslash at the end), written as NSIS strings ($$ for $, $\" for "), each installed by
; FXINSTALL_INSTALL from its own key defines. Each name reaches the section and the command
; lines of fxinstall.exe and fxremove.exe as it is. Built with -INPUTCHARSET UTF8.
Target amd64-unicode

!addincludedir "..\..\nsis"
!include "fxinstall.nsh"

; "é" is in code page 1252, the one Wine has here (the test builds the setup for code page 936
; too, to see it stop).
!define /ifndef FXINSTALL_CODEPAGE 1252
!define ANN "Ann's Café"
!define DEAL "$$5 $\"Deal$\" & Co\"

Name "Names"
OutFile "names-setup.exe"
RequestExecutionLevel admin

Section
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\names-uninstall.exe"

  !define FXINSTALL_Scene "Nature>Ann's snow"
  !insertmacro FXINSTALL_INSTALL "${ANN}"
  !undef FXINSTALL_Scene

  !define FXINSTALL_TextIn "Fade>Deal $\"$$5$\""
  !insertmacro FXINSTALL_INSTALL "${DEAL}"
SectionEnd

Section "Uninstall"
  !insertmacro FXINSTALL_REMOVE "${ANN}"
  !insertmacro FXINSTALL_REMOVE "${DEAL}"
  Delete "$INSTDIR\names-uninstall.exe"
SectionEnd
