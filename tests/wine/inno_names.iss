; Setups of packages whose names need quoting, for inno_e2e.sh: /DNameCase=1 builds the one of
; "Ann's Café" (an apostrophe, a blank, a letter outside ASCII), /DNameCase=2 the one of
; "$5 "Deal" & Co\" (a dollar sign, quotes, an ampersand, a backslash at the end). Each reaches
; the section and the command lines of fxinstall.exe and fxremove.exe as it is. UTF-8 with a
; byte-order mark, so that Inno Setup's compiler reads the é.
#pragma include __INCLUDE__ + ";" + AddBackslash(SourcePath) + "..\..\inno"
#if Int(NameCase) == 1
  ; "é" is in code page 1252, the one Wine has here (the test compiles the setup for code page
  ; 936 too, to see it stop).
  #ifndef FxCodePage
    #define FxCodePage 1252
  #endif
  #define FxPackage "Ann's Café"
  #define FxScene "Nature>Ann's snow"
#else
  #define FxPackage '$5 "Deal" & Co\'
  #define FxTextIn 'Fade>Deal "$5"'
#endif
#include "fxinstall.iss"

[Setup]
AppId=FxNames{#NameCase}
AppName=Names {#NameCase}
AppVersion=1
DefaultDirName={commonpf}\Vaskel
DirExistsWarning=no
DisableProgramGroupPage=yes
PrivilegesRequired=admin
OutputDir=.
OutputBaseFilename=names-{#NameCase}
