; fxinstall.nsh: writes the package's section of ExEffConfig.ini and runs fxinstall.exe and
; fxremove.exe from the NSIS setup of an effect package.
;
; A few lines in your script: each key of the package's section as a define named after the key
; (FXINSTALL_TextIn, FXINSTALL_TextStay, FXINSTALL_TextOut, FXINSTALL_Style, FXINSTALL_Adjust,
; FXINSTALL_Tone, FXINSTALL_Scene, FXINSTALL_Dir), the !include, then the macros:
;
;   !define FXINSTALL_TextIn "Fade>MyFade:=0,10,1;Fade>MySparkle"
;   !define FXINSTALL_Dir "MovieTitle"
;   !include "fxinstall.nsh"
;
;   Function .onVerifyInstDir
;     !insertmacro FXINSTALL_CHECK_DIR    ; the directory page takes only the editor's directory
;   FunctionEnd
;
;   Section "MyEffects"
;     !insertmacro FXINSTALL_CHECK_DIR    ; a silent setup shows no directory page: stop here
;     ...                                 ; your files (SetOutPath, File, WriteUninstaller)
;     !insertmacro FXINSTALL_INSTALL "MyEffects"   ; then the section, afresh, and fxinstall
;   SectionEnd
;
;   Section "Uninstall"
;     !insertmacro FXINSTALL_REMOVE "MyEffects"   ; first: it may stop the uninstallation
;     ...                                 ; then delete your files
;   SectionEnd
;
; FXINSTALL_INSTALL is FXINSTALL_WRITE_SECTION, then FXINSTALL_RUN; FXINSTALL_SECTION and your
; own WriteINIStr lines can stand in for the first. A package name with characters outside
; printable ASCII needs the code page of the editor's users declared (!define
; FXINSTALL_CODEPAGE 936, say; see "The code page" below). The programs run from $INSTDIR, the editor's
; directory, without a console window; what they report goes into the details list, and on
; failure the macros ask Retry/Cancel (Cancel in a silent run), set the error level
; ${FXINSTALL_ERRORLEVEL} (2 unless you define it before the !include) and Abort. For Unicode
; setups, x86-unicode (Unicode true) or amd64-unicode (Target amd64-unicode), with NSIS 3. The
; macros' own texts come in English and Simplified Chinese, for the languages the setup loads
; before the !include (see "The texts" below). See the guide for package authors,
; docs\package-authors.md in the release zip.

!ifndef FXINSTALL_NSH_INCLUDED
!define FXINSTALL_NSH_INCLUDED

!include LogicLib.nsh

!ifndef FXINSTALL_ERRORLEVEL
  ; NSIS's own error level for "aborted by script".
  !define FXINSTALL_ERRORLEVEL 2
!endif

; The texts. The macros show the user texts of their own (message boxes, the details list, the
; reason an Abort gives), each a LangString, in English and in Simplified Chinese: a setup shows
; those of the language it runs in. A LangString for a language the setup never loads would add
; a language table without NSIS's own texts, so the texts are declared only for the languages
; loaded before this file: !include it after the setup's languages (MUI_LANGUAGE or
; LoadLanguageFile). The Chinese texts are declared when SimpChinese is loaded by then, and
; the English ones under English, or under 1033 when no language is loaded yet (NSIS loads
; English when a script loads none). A language that lacks a text (another language, or
; SimpChinese loaded after this file) gets the English one at run time, and makensis warns of
; it ("LangString FXINSTALL_... is not set in language table"); declare the texts for it
; yourself, after this file, to translate them. Some texts name registers, which the macros set
; before they show them: $2 the package's name; $0 the exit code; $1 and $0, in
; FXINSTALL_WrongCodePage, the code page the setup needs and the one the system has; $INSTDIR
; the editor's directory.
!define _FXINSTALL_EN_NotEditorDir "$INSTDIR is not the editor's directory: it holds no fxinstall.exe, or none of the editor's lists."
!define _FXINSTALL_EN_NothingInstalled "Nothing was installed."
!define _FXINSTALL_EN_WrongCodePage "These effects need Windows with code page $1 for non-Unicode programs (the language for non-Unicode programs in the region settings); this one has code page $0."
!define _FXINSTALL_EN_SectionNotWritten "Cannot write the section of $2 in $INSTDIR\ExEffConfig.ini. Make sure the file may be written, and run this setup again."
!define _FXINSTALL_EN_NotAdded "The effects were not added."
!define _FXINSTALL_EN_Adding "Adding the effects of $2 to the editor's lists..."
!define _FXINSTALL_EN_Added "The effects of $2 are in the editor's lists."
!define _FXINSTALL_EN_RetryAdd "Some effects of $2 could not be added to the editor's lists. Close the editor, make sure the files in $INSTDIR may be written, and click Retry."
!define _FXINSTALL_EN_NotAllAdded "The effects were not all added. Run this setup again to finish."
!define _FXINSTALL_EN_InstallDidNotRun "fxinstall.exe did not run (exit code $0)."
!define _FXINSTALL_EN_Removing "Taking the effects of $2 out of the editor's lists..."
!define _FXINSTALL_EN_RetryRemove "The effects of $2 could not all be taken out of the editor's lists. Close the editor, make sure the files in $INSTDIR may be written, and click Retry."
!define _FXINSTALL_EN_NothingMoreRemoved "Nothing more was removed. Uninstall again to finish."
!define _FXINSTALL_EN_RemoveDidNotRun "fxremove.exe did not run (exit code $0); nothing was removed."
!define _FXINSTALL_EN_NothingRemoved "Nothing was removed."
!define _FXINSTALL_EN_NoFxremove "$INSTDIR holds no fxremove.exe: the effects of $2 stay in the editor's lists."

!macro _FXINSTALL_ENGLISH LANGID
  !insertmacro _FXINSTALL_LANGSTRINGS ${LANGID} NotEditorDir NothingInstalled WrongCodePage SectionNotWritten
  !insertmacro _FXINSTALL_LANGSTRINGS ${LANGID} NotAdded Adding Added RetryAdd
  !insertmacro _FXINSTALL_LANGSTRINGS ${LANGID} NotAllAdded InstallDidNotRun Removing RetryRemove
  !insertmacro _FXINSTALL_LANGSTRINGS ${LANGID} NothingMoreRemoved RemoveDidNotRun NothingRemoved NoFxremove
!macroend
!macro _FXINSTALL_LANGSTRINGS LANGID n1 n2 n3 n4
  LangString FXINSTALL_${n1} ${LANGID} "${_FXINSTALL_EN_${n1}}"
  LangString FXINSTALL_${n2} ${LANGID} "${_FXINSTALL_EN_${n2}}"
  LangString FXINSTALL_${n3} ${LANGID} "${_FXINSTALL_EN_${n3}}"
  LangString FXINSTALL_${n4} ${LANGID} "${_FXINSTALL_EN_${n4}}"
!macroend
!ifdef LANG_ENGLISH
  !insertmacro _FXINSTALL_ENGLISH ${LANG_ENGLISH}
!else ifndef LANG_SIMPCHINESE
  !insertmacro _FXINSTALL_ENGLISH 1033
!endif
!ifdef LANG_SIMPCHINESE
  LangString FXINSTALL_NotEditorDir ${LANG_SIMPCHINESE} "$INSTDIR 不是编辑器的程序目录：其中没有 fxinstall.exe，或者没有编辑器的任何列表文件。"
  LangString FXINSTALL_NothingInstalled ${LANG_SIMPCHINESE} "未安装任何内容。"
  LangString FXINSTALL_WrongCodePage ${LANG_SIMPCHINESE} "这些特效需要非 Unicode 程序的代码页为 $1 的 Windows（即区域设置中的“非 Unicode 程序的语言”）；本机的代码页为 $0。"
  LangString FXINSTALL_SectionNotWritten ${LANG_SIMPCHINESE} "无法在 $INSTDIR\ExEffConfig.ini 中写入 $2 的配置节。请确认该文件可以写入，然后重新运行本安装程序。"
  LangString FXINSTALL_NotAdded ${LANG_SIMPCHINESE} "特效未能添加。"
  LangString FXINSTALL_Adding ${LANG_SIMPCHINESE} "正在将 $2 的特效添加到编辑器的列表中……"
  LangString FXINSTALL_Added ${LANG_SIMPCHINESE} "$2 的特效已添加到编辑器的列表中。"
  LangString FXINSTALL_RetryAdd ${LANG_SIMPCHINESE} "$2 的部分特效未能添加到编辑器的列表中。请关闭编辑器，确认 $INSTDIR 中的文件可以写入，然后单击“重试”。"
  LangString FXINSTALL_NotAllAdded ${LANG_SIMPCHINESE} "特效未能全部添加。请重新运行本安装程序以完成安装。"
  LangString FXINSTALL_InstallDidNotRun ${LANG_SIMPCHINESE} "fxinstall.exe 未能运行（退出代码 $0）。"
  LangString FXINSTALL_Removing ${LANG_SIMPCHINESE} "正在从编辑器的列表中移除 $2 的特效……"
  LangString FXINSTALL_RetryRemove ${LANG_SIMPCHINESE} "$2 的特效未能全部从编辑器的列表中移除。请关闭编辑器，确认 $INSTDIR 中的文件可以写入，然后单击“重试”。"
  LangString FXINSTALL_NothingMoreRemoved ${LANG_SIMPCHINESE} "其余内容未移除。请再次卸载以完成卸载。"
  LangString FXINSTALL_RemoveDidNotRun ${LANG_SIMPCHINESE} "fxremove.exe 未能运行（退出代码 $0），未移除任何内容。"
  LangString FXINSTALL_NothingRemoved ${LANG_SIMPCHINESE} "未移除任何内容。"
  LangString FXINSTALL_NoFxremove ${LANG_SIMPCHINESE} "$INSTDIR 中没有 fxremove.exe：$2 的特效将保留在编辑器的列表中。"
!endif

; Leaves in VAR the text NAME (above) in the setup's language, or in English when the language
; lacks it.
!macro _FXINSTALL_TEXT VAR NAME
  StrCpy ${VAR} "$(FXINSTALL_${NAME})"
  StrCmp ${VAR} "" 0 +2
    StrCpy ${VAR} "${_FXINSTALL_EN_${NAME}}"
!macroend

; The language of the programs' own lines. fxinstall.exe and fxremove.exe speak English or
; Simplified Chinese, as the environment variable FXINSTALL_LANG says (en, zh-CN), else as the
; user's Windows does. The macros set it for the programs they run to the language of their own
; texts in the setup: zh-CN when the setup runs in Simplified Chinese and the include has its
; Chinese texts (SimpChinese loaded before the !include), en otherwise (the include's English
; texts stand in for any other language), so that a box shows its text and the program's lines
; below it in one language. Where the system's code page cannot carry Chinese (1252, say), the
; programs still speak English.
!macro _FXINSTALL_SET_LANGUAGE
  !ifdef LANG_SIMPCHINESE
    ${If} $LANGUAGE = ${LANG_SIMPCHINESE}
      System::Call 'kernel32::SetEnvironmentVariable(t "FXINSTALL_LANG", t "zh-CN")'
    ${Else}
      System::Call 'kernel32::SetEnvironmentVariable(t "FXINSTALL_LANG", t "en")'
    ${EndIf}
  !else
    System::Call 'kernel32::SetEnvironmentVariable(t "FXINSTALL_LANG", t "en")'
  !endif
!macroend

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

; Accepts $INSTDIR only when it is the editor's directory (FXINSTALL_IsEditorDir). In the
; function .onVerifyInstDir it marks any other directory invalid: the directory page's Next
; button stays off. Anywhere else (at the start of the install section, before any file is
; copied, since a silent setup shows no directory page) it stops the setup with a message and
; the error level above; there it also stops a setup that declares FXINSTALL_CODEPAGE on a
; Windows with another code page (see below).
!macro FXINSTALL_CHECK_DIR
  !define /redef _FXINSTALL_ON_VERIFY 0
  !ifdef __FUNCTION__
    !if "${__FUNCTION__}" == ".onVerifyInstDir"
      !define /redef _FXINSTALL_ON_VERIFY 1
    !endif
  !endif
  !if ${_FXINSTALL_ON_VERIFY} == 1
    ${IfNot} ${FXINSTALL_IsEditorDir} "$INSTDIR"
      Abort
    ${EndIf}
  !else
    ${IfNot} ${FXINSTALL_IsEditorDir} "$INSTDIR"
      !insertmacro _FXINSTALL_TEXT $0 NotEditorDir
      MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
      !insertmacro _FXINSTALL_FAIL NothingInstalled
    ${EndIf}
    !insertmacro _FXINSTALL_CHECK_CODEPAGE
  !endif
  !undef _FXINSTALL_ON_VERIFY
!macroend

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

; Runs COMMAND_LINE hidden, in the setup's language (_FXINSTALL_SET_LANGUAGE), and leaves its
; exit code in $0 ("error" when it could not be run at all) and what it printed in $1, standard
; output and standard error together. Each line goes to the details list, as nsExec::ExecToLog
; would print it; ExecToStack is used because the lines must also be shown in the message box.
; It keeps the first 1023 characters (NSIS_MAX_STRLEN), room for about ten of fxinstall's
; lines. No /TIMEOUT: the programs print nothing while they work and may wait up to a minute
; for another installation to finish. /MBCS: the programs write to a pipe in the system's ANSI
; code page (GBK under code page 936), and nsExec reads it so; without it, nsExec guesses from
; the first bytes whether they are UTF-16 (IsTextUnicode), a guess that Chinese text in a
; double-byte code page can mislead. Uses $2, $3 and $4.
!macro _FXINSTALL_EXEC COMMAND_LINE
  !insertmacro _FXINSTALL_SET_LANGUAGE
  nsExec::ExecToStack /MBCS "${COMMAND_LINE}"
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

; Stops the setup or uninstaller with the error level above; the text NAME goes to the details
; list. Uses $0.
!macro _FXINSTALL_FAIL NAME
  SetErrorLevel ${FXINSTALL_ERRORLEVEL}
  !insertmacro _FXINSTALL_TEXT $0 ${NAME}
  Abort "$0"
!macroend

; The code page. A Unicode setup hands the package's name to the INI functions and to
; fxinstall's command line, and Windows converts it to the ANSI code page of the machine the
; setup runs on: a character that code page lacks becomes "?" (under code page 1252, two
; packages whose names differ only in their Chinese characters both get the section of one
; name, each Chinese character a "?"). Printable ASCII is the same in every code page a Windows
; may have; any other character is right in some code pages only.
;   !define FXINSTALL_CODEPAGE 936
; declares the code page of the Windows the editor's users run (for non-Unicode programs): 936
; for Simplified Chinese, 1252 for Western European. Without it, a package name with any
; character outside printable ASCII stops makensis with an error. With it, makensis takes any
; name (it cannot tell which characters a code page holds: that is yours to know), and on a
; Windows whose ANSI code page is another the setup stops with a message and the error level
; above: in FXINSTALL_CHECK_DIR at the start of the section, before any file is copied, and at
; the latest before the section is written. Declare it as well when the section's entries hold
; such characters (a Chinese group): the setup then checks the code page for them too.

; Strips each of the characters given from the define _FXINSTALL_REST.
!macro _FXINSTALL_STRIP c1 c2 c3 c4 c5 c6 c7 c8 c9 c10
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c1}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c2}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c3}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c4}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c5}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c6}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c7}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c8}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c9}" ""
  !searchreplace _FXINSTALL_REST "${_FXINSTALL_REST}" "${c10}" ""
!macroend

; At compile time: without FXINSTALL_CODEPAGE, an error when PACKAGE holds a character outside
; printable ASCII. makensis has no directive that looks at characters one by one, so every
; printable ASCII character is taken out of the name, and what is left is what no code page
; is sure to hold. ($$ and $\" are made of such characters, and the characters they stand for
; are such characters too.)
!macro _FXINSTALL_CHECK_NAME PACKAGE
  !ifndef FXINSTALL_CODEPAGE
    ; makensis reads $\" in "${PACKAGE}" as a ", which would end the string in the lines
    ; below: it goes first.
    !searchreplace _FXINSTALL_REST "${PACKAGE}" '"' ""
    !insertmacro _FXINSTALL_STRIP " " "!" "#" "$" "%" "&" "'" "(" ")" "*"
    !insertmacro _FXINSTALL_STRIP "+" "," "-" "." "/" "0" "1" "2" "3" "4"
    !insertmacro _FXINSTALL_STRIP "5" "6" "7" "8" "9" ":" ";" "<" "=" ">"
    !insertmacro _FXINSTALL_STRIP "?" "@" "A" "B" "C" "D" "E" "F" "G" "H"
    !insertmacro _FXINSTALL_STRIP "I" "J" "K" "L" "M" "N" "O" "P" "Q" "R"
    !insertmacro _FXINSTALL_STRIP "S" "T" "U" "V" "W" "X" "Y" "Z" "[" "\"
    !insertmacro _FXINSTALL_STRIP "]" "^" "_" "`" "a" "b" "c" "d" "e" "f"
    !insertmacro _FXINSTALL_STRIP "g" "h" "i" "j" "k" "l" "m" "n" "o" "p"
    !insertmacro _FXINSTALL_STRIP "q" "r" "s" "t" "u" "v" "w" "x" "y" "z"
    !insertmacro _FXINSTALL_STRIP "{" "|" "}" "~" "~" "~" "~" "~" "~" "~"
    !if "${_FXINSTALL_REST}" != ""
      !error "The package name ${PACKAGE} holds characters outside printable ASCII (${_FXINSTALL_REST}), which Windows writes as ? where the ANSI code page lacks them. Declare the code page of the editor's users' Windows before the macros, for instance !define FXINSTALL_CODEPAGE 936 (Simplified Chinese): the setup then runs only there. See Code page in the guide."
    !endif
    !undef _FXINSTALL_REST
  !endif
!macroend

; At run time, with FXINSTALL_CODEPAGE: stops the setup when the system's ANSI code page is
; another. Keeps $0.
!macro _FXINSTALL_CHECK_CODEPAGE
  !ifdef FXINSTALL_CODEPAGE
    Push $0
    System::Call 'kernel32::GetACP() i .r0'
    ${If} $0 <> ${FXINSTALL_CODEPAGE}
      StrCpy $1 ${FXINSTALL_CODEPAGE}
      !insertmacro _FXINSTALL_TEXT $2 WrongCodePage
      MessageBox MB_OK|MB_ICONSTOP "$2" /SD IDOK
      !insertmacro _FXINSTALL_FAIL NothingInstalled
    ${EndIf}
    Pop $0
  !endif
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
  !insertmacro _FXINSTALL_CHECK_NAME "${PACKAGE}"
  !insertmacro _FXINSTALL_CHECK_CODEPAGE
  ClearErrors
  DeleteINISec "$INSTDIR\ExEffConfig.ini" "${PACKAGE}"
!macroend

; Warns at compile time of a VALUE of NSIS_MAX_STRLEN - 1 characters (1,023) or more: an NSIS
; string holds NSIS_MAX_STRLEN characters with its terminating zero, and the setup would cut a
; longer value without a word (the entry at the cut installed cut short, the ones after it not
; at all); fxcheck warns of a value of that length, which it cannot tell from a cut one.
; makensis has no directive that measures a string, so the value goes into a temporary file in
; UTF-16, as the setup holds it, and the shell compares the file's size. $$ and $\" count as the
; one character each stands for; a variable ($INSTDIR) counts as its name.
!macro _FXINSTALL_CHECK_LENGTH KEY VALUE
  ; makensis reads $\" in "${VALUE}" as a ", which would end the string in the lines below: it
  ; becomes another character first.
  !searchreplace _FXINSTALL_TEXT "${VALUE}" '"' "'"
  !searchreplace _FXINSTALL_TEXT "${_FXINSTALL_TEXT}" "$$" "$"
  !tempfile _FXINSTALL_FILE
  !appendfile /CHARSET=UTF16LE /RAWNL "${_FXINSTALL_FILE}" "${_FXINSTALL_TEXT}"
  !define /math _FXINSTALL_LIMIT ${NSIS_MAX_STRLEN} - 1
  !define /math _FXINSTALL_BYTES ${_FXINSTALL_LIMIT} * 2
  !ifdef NSIS_WIN32_MAKENSIS
    !system 'for %F in ("${_FXINSTALL_FILE}") do @if %~zF GEQ ${_FXINSTALL_BYTES} exit 1' _FXINSTALL_STATUS
  !else
    !system 'test "$(wc -c <"${_FXINSTALL_FILE}")" -lt ${_FXINSTALL_BYTES}' _FXINSTALL_STATUS
  !endif
  !delfile "${_FXINSTALL_FILE}"
  !if ${_FXINSTALL_STATUS} <> 0
    !warning "FXINSTALL_${KEY} has ${_FXINSTALL_LIMIT} characters or more, as many as an NSIS string holds: the setup would cut a longer value without a word (see NSIS string length in the guide). Split the package, or build with the large-strings NSIS."
  !endif
  !undef _FXINSTALL_TEXT _FXINSTALL_FILE _FXINSTALL_LIMIT _FXINSTALL_BYTES _FXINSTALL_STATUS
!macroend

; One key of the section PACKAGE, when its define FXINSTALL_KEY exists.
!macro _FXINSTALL_WRITE_KEY PACKAGE KEY
  !ifdef FXINSTALL_${KEY}
    !insertmacro _FXINSTALL_CHECK_LENGTH ${KEY} "${FXINSTALL_${KEY}}"
    WriteINIStr "$INSTDIR\ExEffConfig.ini" "${PACKAGE}" "${KEY}" "${FXINSTALL_${KEY}}"
  !endif
!macroend

; Writes the section PACKAGE of $INSTDIR\ExEffConfig.ini afresh, from the defines named after
; its keys (FXINSTALL_TextIn ... FXINSTALL_Dir, at least one): FXINSTALL_SECTION, each key
; defined, then the error flag (a key that could not be written stops the setup with a message
; and the error level above), then FlushINI, so that fxinstall reads the section from the disk.
; Put it after the package's files (FXINSTALL_SECTION says why). A value of 1,023 characters or
; more is warned of at compile time. For a second package in the same setup, !undef the first
; one's key defines (or !define /redef them).
!macro FXINSTALL_WRITE_SECTION PACKAGE
  !ifndef FXINSTALL_TextIn & FXINSTALL_TextStay & FXINSTALL_TextOut & FXINSTALL_Style & FXINSTALL_Adjust & FXINSTALL_Tone & FXINSTALL_Scene & FXINSTALL_Dir
    !error "Define the keys of the section of ${PACKAGE} (FXINSTALL_TextIn, FXINSTALL_TextStay, FXINSTALL_TextOut, FXINSTALL_Style, FXINSTALL_Adjust, FXINSTALL_Tone, FXINSTALL_Scene, FXINSTALL_Dir) before FXINSTALL_WRITE_SECTION or FXINSTALL_INSTALL"
  !endif
  !insertmacro FXINSTALL_SECTION "${PACKAGE}"
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" TextIn
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" TextStay
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" TextOut
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" Style
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" Adjust
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" Tone
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" Scene
  !insertmacro _FXINSTALL_WRITE_KEY "${PACKAGE}" Dir
  ; The flush may set the error flag even when it worked: the flag is looked at before.
  ${If} ${Errors}
    StrCpy $2 "${PACKAGE}"
    !insertmacro _FXINSTALL_TEXT $3 SectionNotWritten
    MessageBox MB_OK|MB_ICONSTOP "$3" /SD IDOK
    !insertmacro _FXINSTALL_FAIL NotAdded
  ${EndIf}
  FlushINI "$INSTDIR\ExEffConfig.ini"
!macroend

; Merges the section PACKAGE of $INSTDIR\ExEffConfig.ini into the editor's lists: call it after
; the section is written (and flushed, FlushINI). Exit code 2 of fxinstall (some list could not
; be read or written, another installation held the directory, the editor was not told) offers
; Retry, which is safe: a list is never left half written and what is in place is not added
; twice. Exit code 1 (fxinstall could not start) and a program that cannot be run at all stop
; the setup at once, and so does a $INSTDIR that is not the editor's directory. Keeps $0 to $5.
!macro FXINSTALL_RUN PACKAGE
  !insertmacro _FXINSTALL_CHECK_NAME "${PACKAGE}"
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ${IfNot} ${FXINSTALL_IsEditorDir} "$INSTDIR"
    !insertmacro _FXINSTALL_TEXT $0 NotEditorDir
    MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
    !insertmacro _FXINSTALL_FAIL NotAdded
  ${EndIf}
  StrCpy $2 "${PACKAGE}"
  !insertmacro _FXINSTALL_TEXT $3 Adding
  DetailPrint "$3"
  !insertmacro _FXINSTALL_ARGUMENT "${PACKAGE}"
  ${Do}
    ; The path is quoted: unquoted, a path with a blank ("Program Files") would hand fxinstall
    ; the rest of the path as the package name.
    !insertmacro _FXINSTALL_EXEC "$\"$INSTDIR\fxinstall.exe$\" $5"
    StrCpy $2 "${PACKAGE}"
    ${If} $0 == 0
      !insertmacro _FXINSTALL_TEXT $3 Added
      DetailPrint "$3"
      ${ExitDo}
    ${ElseIf} $0 == 2
      !insertmacro _FXINSTALL_TEXT $3 RetryAdd
      ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$3$\n$\n$1" /SD IDCANCEL IDRETRY`
        !insertmacro _FXINSTALL_FAIL NotAllAdded
      ${EndIf}
    ${Else}
      !insertmacro _FXINSTALL_TEXT $3 InstallDidNotRun
      MessageBox MB_OK|MB_ICONSTOP "$3$\n$\n$1" /SD IDOK
      !insertmacro _FXINSTALL_FAIL NotAdded
    ${EndIf}
  ${Loop}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

; Installs the package PACKAGE: FXINSTALL_WRITE_SECTION, then FXINSTALL_RUN. Put it after the
; package's files.
!macro FXINSTALL_INSTALL PACKAGE
  !insertmacro FXINSTALL_WRITE_SECTION "${PACKAGE}"
  !insertmacro FXINSTALL_RUN "${PACKAGE}"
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
  !insertmacro _FXINSTALL_CHECK_NAME "${PACKAGE}"
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ${If} ${FileExists} "$INSTDIR\fxremove.exe"
    StrCpy $2 "${PACKAGE}"
    !insertmacro _FXINSTALL_TEXT $3 Removing
    DetailPrint "$3"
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
        StrCpy $2 "${PACKAGE}"
        !insertmacro _FXINSTALL_TEXT $3 RetryRemove
        ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$3$\n$\n$1" /SD IDCANCEL IDRETRY`
          !insertmacro _FXINSTALL_FAIL NothingMoreRemoved
        ${EndIf}
      ${Else}
        !insertmacro _FXINSTALL_TEXT $3 RemoveDidNotRun
        MessageBox MB_OK|MB_ICONSTOP "$3$\n$\n$1" /SD IDOK
        !insertmacro _FXINSTALL_FAIL NothingRemoved
      ${EndIf}
    ${Loop}
  ${Else}
    StrCpy $2 "${PACKAGE}"
    !insertmacro _FXINSTALL_TEXT $3 NoFxremove
    DetailPrint "$3"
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
