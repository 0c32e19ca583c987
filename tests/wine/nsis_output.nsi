; What a setup shows of the lines fxinstall.exe prints, for nsis_e2e.sh: the Retry box of
; FXINSTALL_RUN shows its text, then what fxinstall printed, as the include's _FXINSTALL_EXEC
; leaves it in $1 (and puts it into the details list); a silent NSIS setup shows neither and
; keeps no log. The setup loads English and Simplified Chinese before the include, as the guide
; says, runs in the language PICK, runs fxinstall.exe for the package WinterGlow in $INSTDIR the
; way FXINSTALL_RUN does, and writes its exit code and output into $EXEDIR\output.txt in
; UTF-16LE, one after the other on their own lines.
;   makensis -DPICK=2052 nsis_output.nsi
Target amd64-unicode

LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"
!addincludedir "..\..\nsis"
!include "fxinstall.nsh"

Name "Output"
OutFile "output-setup.exe"
RequestExecutionLevel user

Function .onInit
  StrCpy $LANGUAGE ${PICK}
FunctionEnd

Section
  !insertmacro _FXINSTALL_EXEC "$\"$INSTDIR\fxinstall.exe$\" $\"WinterGlow$\""
  FileOpen $2 "$EXEDIR\output.txt" w
  FileWriteUTF16LE $2 "$0$\n$1"
  FileClose $2
SectionEnd
