; fxinstall.iss: writes the package's section of ExEffConfig.ini and runs fxinstall.exe and
; fxremove.exe from the Inno Setup setup of an effect package. Needs Inno Setup 6.4 or later.
;
; A few lines in your script, with this file beside it: the package's name, then each key of its
; section as a define named after the key (FxTextIn, FxTextStay, FxTextOut, FxStyle, FxAdjust,
; FxTone, FxScene, FxDir), then the include:
;
;   #define FxPackage "MyEffects"
;   #define FxTextIn "Fade>MyFade:=0,10,1;Fade>MySparkle"
;   #define FxDir "MovieTitle"
;   #include "fxinstall.iss"
;
; FxPackage is the name of the package's section of ExEffConfig.ini in {app}, the editor's
; directory; a name with characters outside printable ASCII needs the code page of the editor's
; users declared (#define FxCodePage 936, say; see "The code page" below). No [INI] entries for it: the include writes the section itself. It then
;   - accepts as {app} only a directory that holds fxinstall.exe and at least one of the
;     editor's lists (only the editor's directory has them): the directory page says so,
;     and a silent setup (/DIR=) stops at "Preparing to Install" with exit code 7;
;   - once the files are in place (ssPostInstall), deletes the section and writes it afresh
;     from the defines, then runs fxinstall. A setup that stops before (a file that cannot be
;     replaced, Abort or Cancel: Inno Setup rolls back) leaves the installed version's section
;     as it was, and the lists with it. The section is deleted before it is written because the
;     INI functions would update an older section in other letter case in place (fxinstall,
;     reading names exactly, would not find it), and a key that an older version had and this
;     one has not would stay: fxinstall would take its entries for declared and keep them
;     installed, where it takes out what the new version no longer declares;
;   - runs fxinstall hidden, in the setup's language, its lines kept in the setup's log
;     (SetupLogging=yes or /LOG); exit
;     code 2 (part of the job could not be done) offers Retry with those lines (Cancel in a
;     silent setup with /SUPPRESSMSGBOXES); when it fails, or the section cannot be written, the
;     setup ends with a custom exit code outside Inno Setup's own (1 to 8):
;     FxExitCodeBase + 1 (fxinstall could not start, or could not be run at all) or
;     FxExitCodeBase + 2 (part of the job could not be done). FxExitCodeBase is 100 unless you
;     define it before the #include. The section stays: running the setup again finishes;
;   - runs fxremove when uninstalling, after the user confirmed and before anything is removed
;     (CurUninstallStepChanged, usUninstall): when it fails, the uninstaller stops (a non-zero
;     exit code) and keeps the section and the files, so that uninstalling again can finish;
;     when it did its job, the section is deleted (usPostUninstall).
;
; Its texts for the user come in English, and in Simplified Chinese for the [Languages] entry
; named by FxChineseLanguage (#define FxChineseLanguage "chinesesimplified" before the #include;
; see "The texts" below). fxinstall and fxremove speak the same language as those texts: the
; include sets FXINSTALL_LANG for them (see FxProgramLanguage).
;
; Its event functions carry event attributes, so your script may have its own CurStepChanged,
; NextButtonClick and the others beside them. FxInstall and FxRemove can also be called from
; your own [Code]. See the guide for package authors, docs\package-authors.md in the release zip.

#if VER < EncodeVer(6,4,0)
  #error fxinstall.iss needs Inno Setup 6.4 or later
#endif
#ifndef FxPackage
  #error Define FxPackage, the name of the package's section in ExEffConfig.ini, before including fxinstall.iss
#endif
#if !Defined(FxTextIn) && !Defined(FxTextStay) && !Defined(FxTextOut) && !Defined(FxStyle) && \
    !Defined(FxAdjust) && !Defined(FxTone) && !Defined(FxScene) && !Defined(FxDir)
  #error Define the keys of the package's section (FxTextIn, FxTextStay, FxTextOut, FxStyle, FxAdjust, FxTone, FxScene, FxDir) before including fxinstall.iss, which writes the section once the files are in place: no [INI] entries for it
#endif
#ifndef FxExitCodeBase
  #define FxExitCodeBase 100
#endif

; The code page. A Unicode setup hands the package's name to the INI functions and to
; fxinstall's command line, and Windows converts it to the ANSI code page of the machine the
; setup runs on: a character that code page lacks becomes "?" (under code page 1252, two
; packages whose names differ only in their Chinese characters both get the section of one
; name, each Chinese character a "?"). Printable ASCII is the same in every code page a Windows
; may have; any other character is right in some code pages only.
;   #define FxCodePage 936
; declares the code page of the Windows the editor's users run (for non-Unicode programs): 936
; for Simplified Chinese, 1252 for Western European. Without it, a package name with any
; character outside printable ASCII stops the compiler with an error. With it, the compiler
; takes any name (it cannot tell which characters a code page holds: that is yours to know),
; and on a Windows whose ANSI code page is another the setup stops at its start
; (InitializeSetup), before it installs anything. Declare it as well when the section's entries
; hold such characters (a Chinese group): the setup then checks the code page for them too.
#define FxPrintable " !""#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
; The characters of S that are not printable ASCII.
#define FxOutsideAscii(str S) \
  S == "" ? "" : \
  (Pos(Copy(S, 1, 1), FxPrintable) > 0 ? "" : Copy(S, 1, 1)) + FxOutsideAscii(Copy(S, 2))
#if !Defined(FxCodePage) && FxOutsideAscii(FxPackage) != ""
  #pragma error "The package name " + FxPackage + " holds characters outside printable ASCII (" + FxOutsideAscii(FxPackage) + "), which Windows writes as ? where the ANSI code page lacks them. Define the code page of the editor's users' Windows before including fxinstall.iss, for instance #define FxCodePage 936 (Simplified Chinese): the setup then runs only there. See Code page in the guide."
#endif

; A Pascal string literal of S, whatever it holds.
#define FxQuoted(str S) "'" + StringChange(S, "'", "''") + "'"

; The texts: those the setup and the uninstaller show the user, in English for every language
; of the setup, and in Simplified Chinese for the language FxChineseLanguage names. Inno Setup
; 6.4 ships no Chinese messages file, and its compiler stops at a message for a language that
; the script does not declare, so the Chinese texts are there only when the setup declares
; FxChineseLanguage before the #include: the name of its [Languages] entry for Simplified
; Chinese, for instance
;   #define FxChineseLanguage "chinesesimplified"
;   [Languages]
;   Name: "english"; MessagesFile: "compiler:Default.isl"
;   Name: "chinesesimplified"; MessagesFile: "ChineseSimplified.isl"
; Another language gets the English texts; give it its own in your [CustomMessages]
; (german.FxRetryAdd=...). %1, %2: what each text names, as said above it.
[CustomMessages]
; (german.FxRetryAdd=...). %1, %2: what each text names, in the order given below.
[CustomMessages]
; %1 the package, %2 the editor's directory.
FxRetryAdd=Some effects of %1 could not be added to the editor's lists. Close the editor, make sure the files in %2 may be written, and click Retry.
; %1 fxinstall's exit code (-1: it could not be run at all).
FxInstallDidNotRun=fxinstall.exe did not run (%1).
; %1 the package.
FxNotAllAdded=The effects of %1 were not all added to the editor's lists. Run this setup again to finish.
; %1 the package, %2 the editor's directory.
FxRetryRemove=The effects of %1 could not all be taken out of the editor's lists. Close the editor, make sure the files in %2 may be written, and click Retry.
; %1 fxremove's exit code.
FxRemoveDidNotRun=fxremove.exe did not run (%1).
; %1 the code page the setup needs, %2 the system's.
FxWrongCodePage=These effects need Windows with code page %1 for non-Unicode programs (the language for non-Unicode programs in the region settings); this one has code page %2.
; %1 the directory.
FxNotEditorDir=%1 is not the editor's directory: it holds no fxinstall.exe, or none of the editor's lists.
; %1 the package, %2 ExEffConfig.ini with its path.
FxSectionNotWritten=Cannot write the section of %1 in %2. Make sure the file may be written, and run this setup again.
#ifdef FxChineseLanguage
{#FxChineseLanguage}.FxRetryAdd=%1 的部分特效未能添加到编辑器的列表中。请关闭编辑器，确认 %2 中的文件可以写入，然后单击“重试”。
{#FxChineseLanguage}.FxInstallDidNotRun=fxinstall.exe 未能运行（%1）。
{#FxChineseLanguage}.FxNotAllAdded=%1 的特效未能全部添加到编辑器的列表中。请重新运行本安装程序以完成安装。
{#FxChineseLanguage}.FxRetryRemove=%1 的特效未能全部从编辑器的列表中移除。请关闭编辑器，确认 %2 中的文件可以写入，然后单击“重试”。
{#FxChineseLanguage}.FxRemoveDidNotRun=fxremove.exe 未能运行（%1）。
{#FxChineseLanguage}.FxWrongCodePage=这些特效需要非 Unicode 程序的代码页为 %1 的 Windows（即区域设置中的“非 Unicode 程序的语言”）；本机的代码页为 %2。
{#FxChineseLanguage}.FxNotEditorDir=%1 不是编辑器的程序目录：其中没有 fxinstall.exe，或者没有编辑器的任何列表文件。
{#FxChineseLanguage}.FxSectionNotWritten=无法在 %2 中写入 %1 的配置节。请确认该文件可以写入，然后重新运行本安装程序。
#endif

[Code]
var
  { What the program that ran last printed, standard output and standard error together. }
  FxOutput: String;
  { 0, or the setup's exit code after fxinstall failed. }
  FxSetupExitCode: Integer;

{ S as one argument of a command line, quoted the way a program built with the C runtime reads
  it back (fxinstall.exe and fxremove.exe are): in quotes, each " preceded by a backslash, and
  the backslashes before a " or before the closing quote doubled. Any other character, blanks,
  & and $ among them, stands as it is. }
function FxArgument(const S: String): String;
var
  I, Backslashes: Integer;
begin
  Result := '"';
  Backslashes := 0;
  for I := 1 to Length(S) do begin
    if S[I] = '\' then
      Backslashes := Backslashes + 1
    else begin
      if S[I] = '"' then
        Result := Result + StringOfChar('\', Backslashes + 1);
      Backslashes := 0;
    end;
    Result := Result + S[I];
  end;
  Result := Result + StringOfChar('\', Backslashes) + '"';
end;

{ Running the programs. fxinstall.exe and fxremove.exe write their lines to a pipe in the
  system's ANSI code page (GBK under code page 936). Inno Setup's ExecAndLogOutput reads a
  program's output as UTF-8 and would turn each Chinese character of such a line into U+FFFD,
  so FxRun makes the pipe and reads it itself, through kernel32, and takes its bytes as text of
  the ANSI code page (an AnsiString turned into a String). The records are those of the 32-bit
  Windows API, as Setup is a 32-bit program. }
type
  TFxSecurityAttributes = record
    Length: DWORD;
    SecurityDescriptor: Longint;
    InheritHandle: BOOL;
  end;
  TFxStartupInfo = record
    Size: DWORD;
    Reserved, Desktop, Title: Longint;
    X, Y, XSize, YSize, XCountChars, YCountChars, FillAttribute, Flags: DWORD;
    ShowWindow, Reserved2Size: Word;
    Reserved2: Longint;
    StdInput, StdOutput, StdError: THandle;
  end;
  TFxProcessInformation = record
    Process, Thread: THandle;
    ProcessId, ThreadId: DWORD;
  end;

function FxCreatePipe(var ReadEnd, WriteEnd: THandle; var Attributes: TFxSecurityAttributes;
  Size: DWORD): Boolean; external 'CreatePipe@kernel32.dll stdcall';
function FxSetHandleInformation(Handle: THandle; Mask, Flags: DWORD): Boolean;
  external 'SetHandleInformation@kernel32.dll stdcall';
function FxCreateProcess(ApplicationName: Longint; CommandLine: String;
  ProcessAttributes, ThreadAttributes: Longint; InheritHandles: BOOL; CreationFlags: DWORD;
  Environment: Longint; CurrentDirectory: String; var StartupInfo: TFxStartupInfo;
  var ProcessInformation: TFxProcessInformation): Boolean;
  external 'CreateProcessW@kernel32.dll stdcall';
function FxReadFile(Handle: THandle; Buffer: AnsiString; Size: DWORD; var Count: Integer;
  Overlapped: Longint): Boolean; external 'ReadFile@kernel32.dll stdcall';
function FxWaitForSingleObject(Handle: THandle; Milliseconds: DWORD): DWORD;
  external 'WaitForSingleObject@kernel32.dll stdcall';
function FxGetExitCodeProcess(Process: THandle; var ExitCode: Integer): Boolean;
  external 'GetExitCodeProcess@kernel32.dll stdcall';
function FxCloseHandle(Handle: THandle): Boolean; external 'CloseHandle@kernel32.dll stdcall';
function FxSetEnvironmentVariable(const Name, Value: String): Boolean;
  external 'SetEnvironmentVariableW@kernel32.dll stdcall';

{ The language for the programs' own lines, as FXINSTALL_LANG names it: zh-CN when the setup
  runs in the language FxChineseLanguage names, whose texts the include gives in Chinese; en in
  any other, whose texts are the English ones. A box then shows its text and the program's
  lines below it in one language. (Where the system's code page cannot carry Chinese, 1252 say,
  the programs still speak English.) }
function FxProgramLanguage: String;
begin
#ifdef FxChineseLanguage
  if ActiveLanguage = {#FxQuoted(FxChineseLanguage)} then
    Result := 'zh-CN'
  else
#endif
    Result := 'en';
end;

{ Each line of Text (what a program printed) into the log, and the lines that are not blank
  into FxOutput. }
procedure FxTakeOutput(Text: String);
var
  Ending: Integer;
  Line: String;
begin
  StringChangeEx(Text, #13#10, #10, True);
  while Text <> '' do begin
    Ending := Pos(#10, Text);
    if Ending = 0 then
      Ending := Length(Text) + 1;
    Line := Copy(Text, 1, Ending - 1);
    Delete(Text, 1, Ending);
    Log(Line);
    if Trim(Line) <> '' then
      FxOutput := FxOutput + Line + #13#10;
  end;
end;

{ Runs ExeName (fxinstall.exe or fxremove.exe in the editor's directory) with Params, in the
  setup's language, without a window, and returns its exit code, or -1 when it could not be run
  at all (FxOutput then says why). What it printed, standard output and standard error
  together, goes to the log and to FxOutput. The pipe is read until the program ends; the
  wizard is not redrawn meanwhile, which is well under a second unless the program waits for
  another installation in the directory. }
function FxRun(const ExeName, Params: String): Integer;
var
  Attributes: TFxSecurityAttributes;
  Startup: TFxStartupInfo;
  Started: TFxProcessInformation;
  ReadEnd, WriteEnd: THandle;
  Buffer, Printed: AnsiString;
  Count, ExitCode: Integer;
  Filename: String;
begin
  FxOutput := '';
  Filename := ExpandConstant('{app}\') + ExeName;
  Log('Running "' + Filename + '" ' + Params);
  FxSetEnvironmentVariable('FXINSTALL_LANG', FxProgramLanguage);
  Result := -1;
  Attributes.Length := 12;
  Attributes.InheritHandle := True;
  if not FxCreatePipe(ReadEnd, WriteEnd, Attributes, 0) then begin
    FxOutput := SysErrorMessage(DLLGetLastError);
    Log(ExeName + ' ended with ' + IntToStr(Result) + ': ' + FxOutput);
    Exit;
  end;
  { The program gets the writing end (HANDLE_FLAG_INHERIT), and only that. }
  FxSetHandleInformation(ReadEnd, 1, 0);
  Startup.Size := 68;
  Startup.Flags := $100;  { STARTF_USESTDHANDLES }
  Startup.StdOutput := WriteEnd;
  Startup.StdError := WriteEnd;
  { CREATE_NO_WINDOW: a console program gets no console window. }
  if FxCreateProcess(0, '"' + Filename + '" ' + Params, 0, 0, True, $08000000, 0,
                     ExpandConstant('{app}'), Startup, Started) then begin
    { Once the program has the writing end, the setup lets go of it: reading then fails when
      the program (and any process it started) has ended. }
    FxCloseHandle(WriteEnd);
    Printed := '';
    Buffer := StringOfChar(' ', 4096);
    while FxReadFile(ReadEnd, Buffer, 4096, Count, 0) and (Count > 0) do
      Printed := Printed + Copy(Buffer, 1, Count);
    FxWaitForSingleObject(Started.Process, $FFFFFFFF);
    if FxGetExitCodeProcess(Started.Process, ExitCode) then
      Result := ExitCode;
    FxCloseHandle(Started.Process);
    FxCloseHandle(Started.Thread);
    FxTakeOutput(String(Printed));
  end else begin
    FxOutput := SysErrorMessage(DLLGetLastError);
    FxCloseHandle(WriteEnd);
  end;
  FxCloseHandle(ReadEnd);
  Log(ExeName + ' ended with ' + IntToStr(Result));
end;

{ Merges the section Package of ExEffConfig.ini into the editor's lists. Exit code 2 of fxinstall
  (a list could not be read or written, another installation held the directory, the editor was
  not told) is offered again with Retry, which is safe: a list is never left half written and
  what is in place is not added twice. Returns 0 when all is done, else the setup's exit code. }
function FxInstall(const Package: String): Integer;
var
  Code: Integer;
  Again: Boolean;
begin
  repeat
    Code := FxRun('fxinstall.exe', FxArgument(Package));
    Again := False;
    if Code = 2 then
      Again := SuppressibleMsgBox(FmtMessage(CustomMessage('FxRetryAdd'), [Package,
        ExpandConstant('{app}')]) + #13#10#13#10 + FxOutput, mbError, MB_RETRYCANCEL,
        IDCANCEL) = IDRETRY;
  until not Again;
  if Code = 0 then
    Result := 0
  else begin
    if Code = 2 then
      Result := {#FxExitCodeBase} + 2
    else begin
      { 1: fxinstall could not start; -1: it could not be run at all. }
      Result := {#FxExitCodeBase} + 1;
      SuppressibleMsgBox(FmtMessage(CustomMessage('FxInstallDidNotRun'), [IntToStr(Code)]) + #13#10#13#10 +
        FxOutput, mbCriticalError, MB_OK, IDOK);
    end;
    Log('The effects were not all added; the setup ends with exit code ' + IntToStr(Result));
    SuppressibleMsgBox(FmtMessage(CustomMessage('FxNotAllAdded'), [Package]), mbError, MB_OK,
      IDOK);
  end;
end;

{ Takes the effects of Package out of the editor's lists; True when that is done (or there is no
  fxremove.exe, in an editor older than it: the lines then stay). fxremove exit code 1, no
  record of the package (installed before fxinstall kept records), falls back to
  fxremove --from-config, which takes out the lines the section declares (its exit code 1, no
  section either, leaves nothing to do). Exit code 2, a file could not be read or written, is
  offered again with Retry. }
function FxRemove(const Package: String): Boolean;
var
  Code: Integer;
  Again: Boolean;
begin
  if not FileExists(ExpandConstant('{app}\fxremove.exe')) then begin
    Log('No fxremove.exe: the effects of ' + Package + ' stay in the editor''s lists');
    Result := True;
    Exit;
  end;
  repeat
    Code := FxRun('fxremove.exe', FxArgument(Package));
    if Code = 1 then begin
      Code := FxRun('fxremove.exe', '--from-config ' + FxArgument(Package));
      if Code = 1 then
        Code := 0;
    end;
    Again := False;
    if Code = 2 then
      Again := SuppressibleMsgBox(FmtMessage(CustomMessage('FxRetryRemove'), [Package,
        ExpandConstant('{app}')]) + #13#10#13#10 + FxOutput, mbError, MB_RETRYCANCEL,
        IDCANCEL) = IDRETRY;
  until not Again;
  Result := Code = 0;
  if not Result then begin
    if Code <> 2 then
      SuppressibleMsgBox(FmtMessage(CustomMessage('FxRemoveDidNotRun'), [IntToStr(Code)]) + #13#10#13#10 +
        FxOutput, mbCriticalError, MB_OK, IDOK);
    Log('Uninstallation stopped: the effects are still in the editor''s lists');
  end;
end;

{ True when Dir holds fxinstall.exe and at least one of the editor's lists, which only the
  editor's directory has: a folder that merely holds a copy of fxinstall.exe (a download folder,
  say) is not it. fxinstall.exe works on the files beside it. }
function FxIsEditorDir(const Dir: String): Boolean;
var
  Lists: TArrayOfString;
  I: Integer;
begin
  Result := False;
  if not FileExists(AddBackslash(Dir) + 'fxinstall.exe') then
    Exit;
  Lists := ['TextInEffectList.txt', 'TextStayEffectList.txt', 'TextOutEffectList.txt',
    'StyleList.txt', 'AdjustList.txt', 'ToneList.txt', 'SceneList.txt', 'MovieTitle.txt'];
  for I := 0 to GetArrayLength(Lists) - 1 do
    if FileExists(AddBackslash(Dir) + Lists[I]) then begin
      Result := True;
      Exit;
    end;
end;

#ifdef FxCodePage
function FxGetACP: Cardinal; external 'GetACP@kernel32.dll stdcall';

{ Setup runs only on a Windows whose ANSI code page is FxCodePage, the one the package's name
  and entries are meant for: elsewhere Windows would write their other characters as "?". }
<event('InitializeSetup')>
function FxInitializeSetup: Boolean;
begin
  Result := FxGetACP = {#FxCodePage};
  if not Result then
    SuppressibleMsgBox(FmtMessage(CustomMessage('FxWrongCodePage'), ['{#FxCodePage}',
      IntToStr(FxGetACP)]), mbCriticalError, MB_OK, IDOK);
end;

#endif
<event('NextButtonClick')>
function FxNextButtonClick(CurPageID: Integer): Boolean;
begin
  Result := True;
  { A silent setup is stopped in PrepareToInstall instead, with its own exit code. }
  if (CurPageID = wpSelectDir) and not WizardSilent and not FxIsEditorDir(WizardDirValue) then
  begin
    MsgBox(FmtMessage(CustomMessage('FxNotEditorDir'), [WizardDirValue]), mbError, MB_OK);
    Result := False;
  end;
end;

<event('PrepareToInstall')>
function FxPrepareToInstall(var NeedsRestart: Boolean): String;
begin
  if FxIsEditorDir(WizardDirValue) then
    Result := ''
  else
    Result := FmtMessage(CustomMessage('FxNotEditorDir'), [WizardDirValue]);
end;

procedure FxSetKey(var Written: Boolean; const Config, Key, Value: String);
begin
  if Written then begin
    Written := SetIniString({#FxQuoted(FxPackage)}, Key, Value, Config);
    if not Written then
      Log('Cannot write ' + Key + '= into the section of ' + Config);
  end;
end;

{ Writes the package's section from the defines, afresh: DeleteIniSection takes out the section
  in any letter case (the INI functions would update an older [myeffects] in place, which
  fxinstall would not find) and with it every key that an older version had and this one has
  not, whose entries fxinstall would otherwise still take for declared. True when written. }
function FxWriteSection: Boolean;
var
  Config: String;
begin
  Config := ExpandConstant('{app}\ExEffConfig.ini');
  DeleteIniSection({#FxQuoted(FxPackage)}, Config);
  Result := True;
#ifdef FxTextIn
  FxSetKey(Result, Config, 'TextIn', {#FxQuoted(FxTextIn)});
#endif
#ifdef FxTextStay
  FxSetKey(Result, Config, 'TextStay', {#FxQuoted(FxTextStay)});
#endif
#ifdef FxTextOut
  FxSetKey(Result, Config, 'TextOut', {#FxQuoted(FxTextOut)});
#endif
#ifdef FxStyle
  FxSetKey(Result, Config, 'Style', {#FxQuoted(FxStyle)});
#endif
#ifdef FxAdjust
  FxSetKey(Result, Config, 'Adjust', {#FxQuoted(FxAdjust)});
#endif
#ifdef FxTone
  FxSetKey(Result, Config, 'Tone', {#FxQuoted(FxTone)});
#endif
#ifdef FxScene
  FxSetKey(Result, Config, 'Scene', {#FxQuoted(FxScene)});
#endif
#ifdef FxDir
  FxSetKey(Result, Config, 'Dir', {#FxQuoted(FxDir)});
#endif
  if not Result then
    SuppressibleMsgBox(FmtMessage(CustomMessage('FxSectionNotWritten'), [{#FxQuoted(FxPackage)},
      Config]), mbError, MB_OK, IDOK);
end;

<event('CurStepChanged')>
procedure FxCurStepChanged(CurStep: TSetupStep);
begin
  { ssPostInstall comes once the files (and your own [INI] and [Registry] entries) are in
    place, and only then: a setup that stops before it, rolled back, leaves the installed
    version's section and lists as they were. }
  if CurStep = ssPostInstall then begin
    if FxWriteSection then
      FxSetupExitCode := FxInstall({#FxQuoted(FxPackage)})
    else begin
      FxSetupExitCode := {#FxExitCodeBase} + 2;
      Log('The section was not written; the setup ends with exit code ' +
        IntToStr(FxSetupExitCode));
    end;
  end;
end;

<event('GetCustomSetupExitCode')>
function FxGetCustomSetupExitCode: Integer;
begin
  Result := FxSetupExitCode;
end;

<event('CurUninstallStepChanged')>
procedure FxCurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  { usUninstall comes after the user confirmed and before anything is removed; Abort there
    ends the uninstaller. (InitializeUninstall would run fxremove before the confirmation.) }
  if CurUninstallStep = usUninstall then begin
    if not FxRemove({#FxQuoted(FxPackage)}) then
      Abort;
  end else if CurUninstallStep = usPostUninstall then
    DeleteIniSection({#FxQuoted(FxPackage)}, ExpandConstant('{app}\ExEffConfig.ini'));
end;
