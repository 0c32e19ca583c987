; fxinstall.nsh: starts the package's section of ExEffConfig.ini and runs fxinstall.exe and
; fxremove.exe from the NSIS setup of an effect package.
;
; A few lines in your script, after !include "fxinstall.nsh":
;
;   Section "MyEffects"
;     ...                                 ; your files first (SetOutPath, File)
;     !insertmacro FXINSTALL_SECTION "MyEffects"   ; then the section, afresh
;     WriteINIStr "$INSTDIR\ExEffConfig.ini" "MyEffects" "TextIn" "Fade>MyFade:=0,10,1"
;     ...                                 ; the other keys, the error flag, FlushINI
;     !insertmacro FXINSTALL_RUN "MyEffects"
;   SectionEnd
;
;   Section "Uninstall"
;     !insertmacro FXINSTALL_REMOVE "MyEffects"   ; first: it may stop the uninstallation
;     ...                                 ; then delete your files
;   SectionEnd
;
; Both run the program that lies in $INSTDIR, the editor's directory, without a console window,
; print what it reports into the details list, and on failure ask Retry/Cancel (Cancel in a
; silent run), set the error level ${FXINSTALL_ERRORLEVEL} (2 unless you define it before the
; !include) and Abort. For Unicode setups, x86-unicode (Unicode true) or amd64-unicode
; (Target amd64-unicode), with NSIS 3. See the guide for package authors, docs\package-authors.md
; in the release zip.

!ifndef FXINSTALL_NSH_INCLUDED
!define FXINSTALL_NSH_INCLUDED

!include LogicLib.nsh

!ifndef FXINSTALL_ERRORLEVEL
  ; NSIS's own error level for "aborted by script".
  !define FXINSTALL_ERRORLEVEL 2
!endif

;   ${If} ${FXINSTALL_IsEditorDir} DIRECTORY
; A LogicLib test: true when DIRECTORY holds fxinstall.exe and at least one of the editor's
; lists, which only the editor's directory has; a folder that merely holds a copy of
; fxinstall.exe (a download folder, say) is not it. fxinstall.exe works on the files beside it.
!macro _FXINSTALL_IsEditorDir _a _b _t _f
  !insertmacro _LOGICLIB_TEMP
  StrCpy $_LOGICLIB_TEMP ""
  ; Relative jumps: each IfFileExists is one instruction. No fxinstall.exe: on to the StrCmp;
  ; a list found: on to the StrCpy that sets 1.
  IfFileExists "${_b}\fxinstall.exe" 0 +10
  IfFileExists "${_b}\TextInEffectList.txt" +8
  IfFileExists "${_b}\TextStayEffectList.txt" +7
  IfFileExists "${_b}\TextOutEffectList.txt" +6
  IfFileExists "${_b}\StyleList.txt" +5
  IfFileExists "${_b}\AdjustList.txt" +4
  IfFileExists "${_b}\ToneList.txt" +3
  IfFileExists "${_b}\SceneList.txt" +2
  IfFileExists "${_b}\MovieTitle.txt" 0 +2
  StrCpy $_LOGICLIB_TEMP 1
  StrCmp $_LOGICLIB_TEMP 1 `${_t}` `${_f}`
!macroend
!define FXINSTALL_IsEditorDir `"" FXINSTALL_IsEditorDir`

; Leaves in $5 TEXT as one argument of a command line, quoted the way a program built with the C
; runtime reads it back (fxinstall.exe and fxremove.exe are): in quotes, each " preceded by a
; backslash, and the backslashes before a " or before the closing quote doubled. Any other
; character, blanks, & and $ among them, stands as it is. Uses $1 to $4.
!macro _FXINSTALL_ARGUMENT TEXT
  StrCpy $1 "${TEXT}"
  StrCpy $5 ""  ; the argument so far, without its quotes
  StrCpy $4 ""  ; the backslashes that are not yet in it
  StrCpy $2 0   ; the position in $1
  ${Do}
    StrCpy $3 $1 1 $2
    ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
    IntOp $2 $2 + 1
    ${If} $3 == "\"
      StrCpy $4 "$4\"
    ${ElseIf} $3 == "$\""
      StrCpy $5 "$5$4$4\$\""
      StrCpy $4 ""
    ${Else}
      StrCpy $5 "$5$4$3"
      StrCpy $4 ""
    ${EndIf}
  ${Loop}
  StrCpy $5 "$\"$5$4$4$\""
!macroend

; Runs COMMAND_LINE hidden and leaves its exit code in $0 ("error" when it could not be run at
; all) and what it printed in $1, standard output and standard error together. Each line goes
; to the details list, as nsExec::ExecToLog would print it; ExecToStack is used because the
; lines must also be shown in the message box. It keeps the first 1023 characters
; (NSIS_MAX_STRLEN), room for about ten of fxinstall's lines. No /TIMEOUT: the programs print
; nothing while they work and may wait up to a minute for another installation to finish.
; Uses $2, $3 and $4.
!macro _FXINSTALL_EXEC COMMAND_LINE
  nsExec::ExecToStack "${COMMAND_LINE}"
  Pop $0
  Pop $1
  StrCpy $2 0   ; the position in $1
  StrCpy $4 ""  ; the line so far
  ${Do}
    StrCpy $3 $1 1 $2
    IntOp $2 $2 + 1
    ${If} $3 == ""
    ${OrIf} $3 == "$\n"
      ${If} $4 != ""
        DetailPrint "$4"
      ${EndIf}
      StrCpy $4 ""
      ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
    ${ElseIf} $3 != "$\r"
      StrCpy $4 "$4$3"
    ${EndIf}
  ${Loop}
!macroend

; PACKAGE, in the macros below, is the package's name as an NSIS string: any text, with $$ for
; a $ and $\" for a " (it stands only in "..." strings here, so ' and ` need no escape). The
; name reaches fxinstall.exe and fxremove.exe quoted by _FXINSTALL_ARGUMENT.

; Stops the setup or uninstaller with the error level above; MESSAGE goes to the details list.
!macro _FXINSTALL_FAIL MESSAGE
  SetErrorLevel ${FXINSTALL_ERRORLEVEL}
  Abort "${MESSAGE}"
!macroend

; Starts the section PACKAGE of $INSTDIR\ExEffConfig.ini afresh: clears the error flag and
; deletes the section. Put it after the package's files, and write the section's keys after it
; (WriteINIStr, then look at the error flag and FlushINI), then FXINSTALL_RUN.
;   - After the files: a setup that stops while it copies them (a file held open, Abort) leaves
;     the installed version's section as it was, and the lists with it.
;   - Deleted before it is written: the INI functions find a section or key in any letter case
;     and would update an older [myeffects] in place, which fxinstall, reading names exactly,
;     would not find; and a key that an older version wrote and this one has not would stay:
;     fxinstall would take its entries for declared and keep them installed, where it takes out
;     what the new version no longer declares.
!macro FXINSTALL_SECTION PACKAGE
  ClearErrors
  DeleteINISec "$INSTDIR\ExEffConfig.ini" "${PACKAGE}"
!macroend

; Merges the section PACKAGE of $INSTDIR\ExEffConfig.ini into the editor's lists: call it after
; the section is written (and flushed, FlushINI). Exit code 2 of fxinstall (some list could not
; be read or written, another installation held the directory, the editor was not told) offers
; Retry, which is safe: a list is never left half written and what is in place is not added
; twice. Exit code 1 (fxinstall could not start) and a program that cannot be run at all stop
; the setup at once, and so does a $INSTDIR that is not the editor's directory. Keeps $0 to $5.
!macro FXINSTALL_RUN PACKAGE
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ${IfNot} ${FXINSTALL_IsEditorDir} "$INSTDIR"
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR is not the editor's directory: it holds no fxinstall.exe, or none of the editor's lists." /SD IDOK
    !insertmacro _FXINSTALL_FAIL "The effects were not added."
  ${EndIf}
  DetailPrint "Adding the effects of ${PACKAGE} to the editor's lists..."
  !insertmacro _FXINSTALL_ARGUMENT "${PACKAGE}"
  ${Do}
    ; The path is quoted: unquoted, a path with a blank ("Program Files") would hand fxinstall
    ; the rest of the path as the package name.
    !insertmacro _FXINSTALL_EXEC "$\"$INSTDIR\fxinstall.exe$\" $5"
    ${If} $0 == 0
      DetailPrint "The effects of ${PACKAGE} are in the editor's lists."
      ${ExitDo}
    ${ElseIf} $0 == 2
      StrCpy $3 "Some effects of ${PACKAGE} could not be added to the editor's lists. Close the editor, make sure the files in $INSTDIR may be written, and click Retry.$\n$\n$1"
      ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$3" /SD IDCANCEL IDRETRY`
        !insertmacro _FXINSTALL_FAIL "The effects were not all added. Run this setup again to finish."
      ${EndIf}
    ${Else}
      MessageBox MB_OK|MB_ICONSTOP "fxinstall.exe did not run (exit code $0).$\n$\n$1" /SD IDOK
      !insertmacro _FXINSTALL_FAIL "The effects were not added."
    ${EndIf}
  ${Loop}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

; Takes the effects of PACKAGE out of the editor's lists, then deletes the section PACKAGE of
; $INSTDIR\ExEffConfig.ini: only when that worked, so that uninstalling again can finish the job
; (fxremove --from-config needs the section). Put it first in the uninstaller's section: on
; failure it stops the uninstaller before your files go.
;   fxremove exit code 0: done; 1: no record of the package (installed before fxinstall kept
;   records): then fxremove --from-config takes out the lines the section declares (its exit
;   code 1, no section either, leaves nothing to do); 2: a file could not be read or written,
;   offered again with Retry. An editor without fxremove.exe keeps the package's lines.
; Keeps $0 to $5.
!macro FXINSTALL_REMOVE PACKAGE
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ${If} ${FileExists} "$INSTDIR\fxremove.exe"
    DetailPrint "Taking the effects of ${PACKAGE} out of the editor's lists..."
    !insertmacro _FXINSTALL_ARGUMENT "${PACKAGE}"
    ${Do}
      !insertmacro _FXINSTALL_EXEC "$\"$INSTDIR\fxremove.exe$\" $5"
      ${If} $0 == 1
        !insertmacro _FXINSTALL_EXEC "$\"$INSTDIR\fxremove.exe$\" --from-config $5"
        ${IfThen} $0 == 1 ${|} StrCpy $0 0 ${|}
      ${EndIf}
      ${If} $0 == 0
        ${ExitDo}
      ${ElseIf} $0 == 2
        StrCpy $3 "The effects of ${PACKAGE} could not all be taken out of the editor's lists. Close the editor, make sure the files in $INSTDIR may be written, and click Retry.$\n$\n$1"
        ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$3" /SD IDCANCEL IDRETRY`
          !insertmacro _FXINSTALL_FAIL "Nothing more was removed. Uninstall again to finish."
        ${EndIf}
      ${Else}
        MessageBox MB_OK|MB_ICONSTOP "fxremove.exe did not run (exit code $0); nothing was removed.$\n$\n$1" /SD IDOK
        !insertmacro _FXINSTALL_FAIL "Nothing was removed."
      ${EndIf}
    ${Loop}
  ${Else}
    DetailPrint "$INSTDIR holds no fxremove.exe: the effects of ${PACKAGE} stay in the editor's lists."
  ${EndIf}
  DeleteINISec "$INSTDIR\ExEffConfig.ini" "${PACKAGE}"
  FlushINI "$INSTDIR\ExEffConfig.ini"
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

!endif ; FXINSTALL_NSH_INCLUDED
