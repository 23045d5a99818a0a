; The Windows installer of VRAK (NSIS 3). scripts/build-windows.sh makes it:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder> -DOUTFILE=<installer.exe> VRAK.nsi
; STAGE holds VRAK.vst3 (the bundle), VRAK.clap, VRAK.exe, vrak-render.exe, Presets/*.VrakPreset,
; "VST3 Presets"/*.vstpreset and files.nsh, which lists the presets for installing and removing
; them by name.
;
; Installs:
;   VST3 plug-in     C:\Program Files\Common Files\VST3\VRAK.vst3
;   CLAP plug-in     C:\Program Files\Common Files\CLAP\VRAK.clap
;   standalone app   C:\Program Files\Ossel Sound\VRAK\VRAK.exe (with a Start-menu entry)
;   renderer         C:\Program Files\Ossel Sound\VRAK\vrak-render.exe
;   factory presets  C:\ProgramData\Ossel Sound\VRAK\Presets (the plug-in's shared preset folder)
;                    and as VST3 preset files in C:\ProgramData\VST3 Presets\Ossel Sound\VRAK
; /S installs silently. The uninstaller removes exactly these files and the folders they leave
; empty; presets the user saved (in %APPDATA%\Ossel Sound\VRAK\Presets, or added to the shared
; folder) stay.

; A 64-bit installer: 32-bit Windows refuses to start it, with its own message that the program
; cannot run on this PC. (A 32-bit installer could say so in its own words, but Wine here runs
; only 64-bit programs, and the installer is checked under Wine.)
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "${STAGE}/files.nsh"

!define PRODUCT "VRAK"
!define COMPANY "Ossel Sound"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${COMPANY} ${PRODUCT}"
!define UNINSTALLER "Uninstall VRAK.exe"
!define VST3_FOLDER "$COMMONFILES64\VST3\VRAK.vst3"
!define CLAP_FOLDER "$COMMONFILES64\CLAP"
!define PRESET_FOLDER "$APPDATA\${COMPANY}\${PRODUCT}\Presets" ; $APPDATA for all users: C:\ProgramData
!define VST3_PRESET_FOLDER "$APPDATA\VST3 Presets\${COMPANY}\${PRODUCT}" ; the hosts' shared VST3 preset folder
!define MENU_FOLDER "$SMPROGRAMS\${COMPANY}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
BrandingText "${COMPANY}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "VRAK"
    SetOverwrite on

    SetOutPath "${VST3_FOLDER}\Contents\x86_64-win"
    File "${STAGE}/VRAK.vst3/Contents/x86_64-win/VRAK.vst3"

    SetOutPath "${CLAP_FOLDER}"
    File "${STAGE}/VRAK.clap"

    SetOutPath "$INSTDIR"
    File "${STAGE}/VRAK.exe"
    File "${STAGE}/vrak-render.exe"

    SetOutPath "${PRESET_FOLDER}"
    !insertmacro InstallFactoryPresets

    SetOutPath "${VST3_PRESET_FOLDER}"
    !insertmacro InstallVst3Presets

    SetOutPath "$INSTDIR"
    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\VRAK.exe"

    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VRAK.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer wrote; RMDir without /r leaves any folder that still holds other files.
Section "Uninstall"
    Delete "${VST3_FOLDER}\Contents\x86_64-win\VRAK.vst3"
    RMDir "${VST3_FOLDER}\Contents\x86_64-win"
    RMDir "${VST3_FOLDER}\Contents"
    RMDir "${VST3_FOLDER}"
    RMDir "$COMMONFILES64\VST3"

    Delete "${CLAP_FOLDER}\VRAK.clap"
    RMDir "${CLAP_FOLDER}"

    !insertmacro RemoveFactoryPresets
    RMDir "${PRESET_FOLDER}"
    RMDir "$APPDATA\${COMPANY}\${PRODUCT}"
    RMDir "$APPDATA\${COMPANY}"

    !insertmacro RemoveVst3Presets
    RMDir "${VST3_PRESET_FOLDER}"
    RMDir "$APPDATA\VST3 Presets\${COMPANY}"
    RMDir "$APPDATA\VST3 Presets"

    Delete "${MENU_FOLDER}\${PRODUCT}.lnk"
    RMDir "${MENU_FOLDER}"

    Delete "$INSTDIR\VRAK.exe"
    Delete "$INSTDIR\vrak-render.exe"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${COMPANY}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
