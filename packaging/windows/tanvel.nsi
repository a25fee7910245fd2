; The Windows installer of tanvel, made by scripts/windows.sh with Debian's makensis:
;   makensis -DVERSION=1.8 -DSTAGE=<program folder> -DUNINSTALL_LIST=<uninstall.nsh> -DOUTFILE=<exe> tanvel.nsi
; A Chinese wizard that installs for the current user (no administrator) into the user's programs
; folder, with a Start-menu entry, an optional desktop shortcut, the version in the list of
; programs, and an uninstaller that keeps the user's predictions unless asked to remove them.
Unicode true
; A 64-bit installer for a 64-bit program (and wine64 alone runs it).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define NAME "周易Quillon"
!define REGKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tanvel"

Name "${NAME}"
Caption "${NAME} ${VERSION} 安装"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\tanvel"
InstallDirRegKey HKCU "${REGKEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${NAME}"
VIAddVersionKey /LANG=2052 "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "tanvel"
VIAddVersionKey /LANG=2052 "LegalCopyright" "tanvel"

!define MUI_ICON "${STAGE}\tanvel.ico"
!define MUI_UNICON "${STAGE}\tanvel.ico"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "本向导将把 ${NAME} ${VERSION} 安装到您的电脑上，只为当前用户安装，不需要管理员权限。$\r$\n$\r$\n您的预测记录保存在您自己的用户文件夹里，重新安装或升级都不会丢失。$\r$\n$\r$\n点击“下一步”继续。"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\tanvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "运行 ${NAME}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "${NAME}（必需）" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tanvel.exe" "" "$INSTDIR\tanvel.exe" 0

  WriteRegStr HKCU "${REGKEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${REGKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${REGKEY}" "DisplayIcon" "$INSTDIR\tanvel.exe,0"
  WriteRegStr HKCU "${REGKEY}" "Publisher" "tanvel"
  WriteRegStr HKCU "${REGKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${REGKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${REGKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${REGKEY}" "NoModify" 1
  WriteRegDWORD HKCU "${REGKEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${REGKEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "桌面快捷方式" SecDesktop
  SetShellVarContext current
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\tanvel.exe" "" "$INSTDIR\tanvel.exe" 0
SectionEnd

; The uninstaller removes what the installer put there, never a file the program wrote beside
; itself; the user's predictions (in %APPDATA%\tanvel, or beside a program installed in a folder
; of its own) go only when the user says so. A silent uninstall keeps them.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\tanvel.lock"
  DeleteRegKey HKCU "${REGKEY}"

  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "是否同时删除您保存的全部预测记录和个人档案？$\r$\n$\r$\n选择“否”将保留它们，重新安装后仍可查看。" /SD IDNO IDYES removeData
  ; Without a database beside it the program kept the user's files in %APPDATA%: the profile files
  ; here are the ones installed.
  ${IfNot} ${FileExists} "$INSTDIR\tanvel.mdb"
    Delete "$INSTDIR\cur_user.txt"
    Delete "$INSTDIR\exp.kx"
  ${EndIf}
  Goto done
removeData:
  RMDir /r "$APPDATA\tanvel"
  Delete "$INSTDIR\tanvel.mdb"
  Delete "$INSTDIR\tanvel.mdb-journal"
  Delete "$INSTDIR\tanvel-*.mdb"
  Delete "$INSTDIR\cur_user.txt"
  Delete "$INSTDIR\exp.kx"
  Delete "$INSTDIR\picture_folder.txt"
done:
  RMDir "$INSTDIR"
SectionEnd
