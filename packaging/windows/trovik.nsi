; The Windows installer of Trovik: a per-user install without administrator rights into the user's
; own programs folder, a Start menu entry with the icon, and an uninstaller that takes everything
; away again. Built by scripts/windows-package.sh, which defines VERSION, SOURCE (the folder of
; trovik.exe, trovik-cli.exe, README.txt and LICENSE.txt), ICON and OUTFILE.
; A 64-bit installer, as the programs are: it runs where no 32-bit layer is installed.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

Name "Trovik ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Trovik"
InstallDirRegKey HKCU "Software\Trovik" "InstallDir"
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Trovik"
VIAddVersionKey "FileDescription" "Trovik setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the Trovik authors; MIT License"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trovik"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${SOURCE}\LICENSE.txt"

Section "Trovik"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\trovik.exe"
  File "${SOURCE}\trovik-cli.exe"
  File "${SOURCE}\README.txt"
  File "${SOURCE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Trovik.lnk" "$INSTDIR\trovik.exe" "" "$INSTDIR\trovik.exe" 0
  WriteRegStr HKCU "Software\Trovik" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Trovik"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Trovik authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trovik.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Trovik.lnk"
  Delete "$INSTDIR\trovik.exe"
  Delete "$INSTDIR\trovik-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Trovik"
SectionEnd
