; Setup of the WinterGlow effect package with Inno Setup 6.4 or later: copies the effect file
; into the editor's directory, writes the package's section of ExEffConfig.ini and runs
; fxinstall.exe, which merges the entries into the editor's lists. The uninstaller undoes it.
; See docs/package-authors.md.
;
;   ISCC.exe WinterGlow.iss          builds WinterGlow-setup.exe beside this file
;   WinterGlow-setup.exe /VERYSILENT /SUPPRESSMSGBOXES "/DIR=C:\Program Files\Vaskel"
;                                    installs without asking; the exit code is 0 when all is
;                                    done, 101 or 102 when the effects were not all added, 7 when
;                                    the directory is not the editor's (/LANG=chinesesimplified
;                                    or /LANG=english picks the language)

; Version 1 of the package by default; "ISCC.exe /DWinterGlowVersion=2 WinterGlow.iss" builds
; version 2, which a user installs over version 1 without uninstalling it (the same AppId): its
; section replaces the old one, and fxinstall takes out of the lists what version 1 put there
; and version 2 no longer declares.
#ifndef WinterGlowVersion
  #define WinterGlowVersion 1
#endif

; fxinstall.iss writes the package's section and runs fxinstall.exe and fxremove.exe, and
; handles their exit codes. It is in the release zip (inno\fxinstall.iss): put it beside your
; script. Here it comes from the source tree.
#pragma include __INCLUDE__ + ";" + AddBackslash(SourcePath) + "..\..\inno"
#define FxPackage "WinterGlow"
; The setup speaks English or Simplified Chinese, as Windows's display language is (or as
; /LANG=english or /LANG=chinesesimplified says): fxinstall.iss has its texts in both, the
; Chinese ones for the [Languages] entry named here.
#define FxChineseLanguage "chinesesimplified"
; The keys of the package's section, one define each, named after the key. A Unicode setup
; writes the section through the system's ANSI code page, so every text is plain ASCII (see
; "Code page" in the guide). One key per category, all its entries in one value.
#if Int(WinterGlowVersion) == 1
  #define FxTextIn "Frost>FrostIn:=0,10,1;Frost>FrostSparkle"
  #define FxTextOut "Frost>FrostOut:=1,10,1"
  #define FxStyle "Frost>IcyLetters:=2,1"
  #define FxScene "Nature>Snowfall"
  #define FxDir "MovieTitle"
#else
  ; Version 2: FrostIn with new parameters, FrostShimmer instead of FrostSparkle, no style and
  ; no longer a title package.
  #define FxTextIn "Frost>FrostIn:=0,12,1;Frost>FrostShimmer"
  #define FxTextOut "Frost>FrostOut:=1,10,1"
  #define FxScene "Nature>Snowfall"
#endif
#include "fxinstall.iss"

[Setup]
AppId=WinterGlowEffects
AppName=WinterGlow effects
AppVersion={#WinterGlowVersion}.0
; The editor's directory: the user may pick another, which must hold fxinstall.exe.
DefaultDirName={commonpf}\Vaskel
DirExistsWarning=no
DisableProgramGroupPage=yes
; The editor usually lives under Program Files, where only an elevated process may write, and
; fxinstall.exe asks for no elevation of its own: it inherits the setup's.
PrivilegesRequired=admin
; The lines fxinstall and fxremove print are kept in the setup's and the uninstaller's log
; (in the user's TEMP folder).
SetupLogging=yes
UninstallLogging=yes
OutputDir=.
OutputBaseFilename=WinterGlow-setup

; Inno Setup 6.4 ships no Chinese messages file for its own pages and buttons. Put
; ChineseSimplified.isl, from the unofficial translations on Inno Setup's site, beside this
; script; without it those pages stay in English, and only fxinstall.iss's texts are Chinese.
[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"
#if FileExists(AddBackslash(SourcePath) + "ChineseSimplified.isl")
Name: "chinesesimplified"; MessagesFile: "ChineseSimplified.isl"
#else
Name: "chinesesimplified"; MessagesFile: "compiler:Default.isl"

[LangOptions]
; Chosen on a Chinese Windows (its language ID), and named in Chinese in the language list.
chinesesimplified.LanguageID=$0804
chinesesimplified.LanguageName=<7B80><4F53><4E2D><6587>
chinesesimplified.LanguageCodePage=936
#endif

[Files]
Source: "..\nsis\WinterGlow.eff"; DestDir: "{app}"
