; fxinstall.iss: runs fxinstall.exe and fxremove.exe from the Inno Setup setup of an effect
; package. Needs Inno Setup 6.4 or later (ExecAndLogOutput).
;
; Two lines in your script, with this file beside it:
;
;   #define FxPackage "MyEffects"
;   #include "fxinstall.iss"
;
; FxPackage is the name of the package's section of ExEffConfig.ini, which your [INI] entries
; write into {app}, the editor's directory. The include then
;   - accepts as {app} only a directory that holds fxinstall.exe: the directory page says so,
;     and a silent setup (/DIR=) stops at "Preparing to Install" with exit code 7;
;   - deletes the section before the installation writes it (ssInstall), so that an older
;     section in other letter case or with keys this version no longer has cannot stay;
;   - runs fxinstall after the files and the [INI] entries (ssPostInstall), hidden, its lines
;     kept in the setup's log (SetupLogging=yes or /LOG); exit code 2 (part of the job could not
;     be done) offers Retry with those lines (Cancel in a silent setup with /SUPPRESSMSGBOXES);
;     when it fails, the setup ends with a custom exit code outside Inno Setup's own (1 to 8):
;     FxExitCodeBase + 1 (fxinstall could not start, or could not be run at all) or
;     FxExitCodeBase + 2 (part of the job could not be done). FxExitCodeBase is 100 unless you
;     define it before the #include. The section stays: running the setup again finishes;
;   - runs fxremove when uninstalling, after the user confirmed and before anything is removed
;     (CurUninstallStepChanged, usUninstall): when it fails, the uninstaller stops (a non-zero
;     exit code) and keeps the section and the files, so that uninstalling again can finish;
;     when it did its job, the section is deleted (usPostUninstall).
;
; Its event functions carry event attributes, so your script may have its own CurStepChanged,
; NextButtonClick and the others beside them. FxInstall and FxRemove can also be called from
; your own [Code]. See docs/package-authors.md, shipped as "For package authors" in the README.

#if VER < EncodeVer(6,4,0)
  #error fxinstall.iss needs Inno Setup 6.4 or later (ExecAndLogOutput)
#endif
#ifndef FxPackage
  #error Define FxPackage, the name of the package's section in ExEffConfig.ini, before including fxinstall.iss
#endif
#ifndef FxExitCodeBase
  #define FxExitCodeBase 100
#endif

[Code]
var
  { What the program that ran last printed, standard output and standard error together. }
  FxOutput: String;
  { 0, or the setup's exit code after fxinstall failed. }
  FxSetupExitCode: Integer;

procedure FxLogLine(const S: String; const Error, FirstLine: Boolean);
begin
  if Error then
    Log('Reading the program''s output failed: ' + S)
  else begin
    Log(S);
    if Trim(S) <> '' then
      FxOutput := FxOutput + S + #13#10;
  end;
end;

{ Runs ExeName (fxinstall.exe or fxremove.exe in the editor's directory) with Params and returns
  its exit code, or -1 when it could not be run at all. Console programs get no window from
  ExecAndLogOutput; their lines go to the log and to FxOutput. Exec quotes the path itself. }
function FxRun(const ExeName, Params: String): Integer;
var
  ResultCode: Integer;
  Filename: String;
begin
  FxOutput := '';
  Filename := ExpandConstant('{app}\') + ExeName;
  Log('Running "' + Filename + '" ' + Params);
  try
    if ExecAndLogOutput(Filename, Params, ExpandConstant('{app}'), SW_SHOWNORMAL,
                        ewWaitUntilTerminated, ResultCode, @FxLogLine) then
      Result := ResultCode
    else begin
      FxOutput := SysErrorMessage(ResultCode);
      Result := -1;
    end;
  except
    FxOutput := GetExceptionMessage;
    Result := -1;
  end;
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
    Code := FxRun('fxinstall.exe', '"' + Package + '"');
    Again := False;
    if Code = 2 then
      Again := SuppressibleMsgBox('Some effects of ' + Package + ' could not be added to the ' +
        'editor''s lists. Close the editor, make sure the files in ' + ExpandConstant('{app}') +
        ' may be written, and click Retry.' + #13#10#13#10 + FxOutput,
        mbError, MB_RETRYCANCEL, IDCANCEL) = IDRETRY;
  until not Again;
  if Code = 0 then
    Result := 0
  else begin
    if Code = 2 then
      Result := {#FxExitCodeBase} + 2
    else begin
      { 1: fxinstall could not start; -1: it could not be run at all. }
      Result := {#FxExitCodeBase} + 1;
      SuppressibleMsgBox('fxinstall.exe did not run (' + IntToStr(Code) + ').' + #13#10#13#10 +
        FxOutput, mbCriticalError, MB_OK, IDOK);
    end;
    Log('The effects were not all added; the setup ends with exit code ' + IntToStr(Result));
    SuppressibleMsgBox('The effects of ' + Package + ' were not all added to the editor''s ' +
      'lists. Run this setup again to finish.', mbError, MB_OK, IDOK);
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
    Code := FxRun('fxremove.exe', '"' + Package + '"');
    if Code = 1 then begin
      Code := FxRun('fxremove.exe', '--from-config "' + Package + '"');
      if Code = 1 then
        Code := 0;
    end;
    Again := False;
    if Code = 2 then
      Again := SuppressibleMsgBox('The effects of ' + Package + ' could not all be taken out ' +
        'of the editor''s lists. Close the editor, make sure the files in ' +
        ExpandConstant('{app}') + ' may be written, and click Retry.' + #13#10#13#10 + FxOutput,
        mbError, MB_RETRYCANCEL, IDCANCEL) = IDRETRY;
  until not Again;
  Result := Code = 0;
  if not Result then begin
    if Code <> 2 then
      SuppressibleMsgBox('fxremove.exe did not run (' + IntToStr(Code) + ').' + #13#10#13#10 +
        FxOutput, mbCriticalError, MB_OK, IDOK);
    Log('Uninstallation stopped: the effects are still in the editor''s lists');
  end;
end;

function FxIsEditorDir(const Dir: String): Boolean;
begin
  Result := FileExists(AddBackslash(Dir) + 'fxinstall.exe');
end;

<event('NextButtonClick')>
function FxNextButtonClick(CurPageID: Integer): Boolean;
begin
  Result := True;
  { A silent setup is stopped in PrepareToInstall instead, with its own exit code. }
  if (CurPageID = wpSelectDir) and not WizardSilent and not FxIsEditorDir(WizardDirValue) then
  begin
    MsgBox(WizardDirValue + ' is not the editor''s directory: it holds no fxinstall.exe.',
      mbError, MB_OK);
    Result := False;
  end;
end;

<event('PrepareToInstall')>
function FxPrepareToInstall(var NeedsRestart: Boolean): String;
begin
  if FxIsEditorDir(WizardDirValue) then
    Result := ''
  else
    Result := WizardDirValue + ' is not the editor''s directory: it holds no fxinstall.exe.';
end;

<event('CurStepChanged')>
procedure FxCurStepChanged(CurStep: TSetupStep);
begin
  { Before the [INI] entries are written: DeleteIniSection finds the section in any letter
    case, like the INI functions that would otherwise update an older one in place. }
  if CurStep = ssInstall then
    DeleteIniSection('{#FxPackage}', ExpandConstant('{app}\ExEffConfig.ini'))
  else if CurStep = ssPostInstall then
    FxSetupExitCode := FxInstall('{#FxPackage}');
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
    if not FxRemove('{#FxPackage}') then
      Abort;
  end else if CurUninstallStep = usPostUninstall then
    DeleteIniSection('{#FxPackage}', ExpandConstant('{app}\ExEffConfig.ini'));
end;
