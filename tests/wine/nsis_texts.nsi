; The texts fxinstall.nsh shows the user, as a setup in one language holds them, for
; nsis_e2e.sh: a silent NSIS setup keeps no log, so the Retry box's lead line cannot be read
; from a run. The setup loads the language FIRST (and SECOND, when given) before the include, as
; the guide says, runs in the language PICK when given (else NSIS's choice), and writes the lead
; line of the Retry box for the package WinterGlow, and the reason its Abort gives, into
; $INSTDIR\texts.txt in UTF-16LE, one per line.
;   makensis -DFIRST=English [-DSECOND=SimpChinese] [-DPICK=2052] nsis_texts.nsi
Target amd64-unicode

LoadLanguageFile "${NSISDIR}\Contrib\Language files\${FIRST}.nlf"
!ifdef SECOND
  LoadLanguageFile "${NSISDIR}\Contrib\Language files\${SECOND}.nlf"
!endif
!addincludedir "..\..\nsis"
!include "fxinstall.nsh"

Name "Texts"
OutFile "texts-setup.exe"
RequestExecutionLevel user

!ifdef PICK
  Function .onInit
    StrCpy $LANGUAGE ${PICK}
  FunctionEnd
!endif

Section
  ; What FXINSTALL_RUN sets before it shows the box: the package's name in $2.
  StrCpy $2 "WinterGlow"
  FileOpen $0 "$INSTDIR\texts.txt" w
  !insertmacro _FXINSTALL_TEXT $3 RetryAdd
  FileWriteUTF16LE $0 "$3$\n"
  !insertmacro _FXINSTALL_TEXT $3 NotAllAdded
  FileWriteUTF16LE $0 "$3$\n"
  FileClose $0
SectionEnd
