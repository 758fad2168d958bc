; The installer of Tessamid for Windows, in Simplified Chinese: it installs the portable folder for
; the current user without elevation, with a Start-menu shortcut and an entry among the installed
; programs. tools/windows/package.sh makes it, defining first (build.nsh) the version, the
; publisher, the folder and the lists of its files.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; A file that cannot be written ends the installation instead of being skipped: a folder with
; one DLL missing would not start.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh
!include FileFunc.nsh
!include TextFunc.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessamid"
!define SHORTCUT "$SMPROGRAMS\Tessamid.lnk"
; The new files are unpacked beside the old ones and only then moved into place, each old file
; going aside until all are in: a failure on the way puts the old ones back.
!define STAGING ".tessamid-setup-new"
!define PREVIOUS ".tessamid-setup-old"
; What the installed versions put in the folder, kept with it, a line each: "F PATH" for a file,
; "C SIZE SHA256" for a chart a version carries. An upgrade removes the files of an earlier
; version that this one does not carry; the uninstaller removes what any version put there.
!define FILE_LIST "uninstall-list.txt"
; Qt 6 runs on Windows 10 and later; Windows 10 began with build 10240.
!define WINDOWS_10_BUILD 10240

Name "Tessamid"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tessamid"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tessamid ${VERSION}"

; The uninstaller's version information describes it as the uninstaller.
!uninstfinalize '/usr/bin/python3 "${DESCRIBE_UNINSTALLER}" "%1"' = 0

Var uninstalledText

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tessamid.exe"

!insertmacro MUI_PAGE_WELCOME
; The licence asks for no consent to use the program: the page goes on with Next.
!define MUI_LICENSEPAGE_TEXT_TOP "$(licenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(licenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENCE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The last page says what stayed, not only the details under 显示详情.
!define MUI_FINISHPAGE_TEXT "$uninstalledText"
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString inUseInstall ${LANG_SIMPCHINESE} "Tessamid 正在运行（$INSTDIR\$0 正被使用）。$\r$\n$\r$\n请关闭 Tessamid 的窗口，然后点击“重试”。点击“取消”则不做任何改动。"
LangString inUseUninstall ${LANG_SIMPCHINESE} "Tessamid 正在运行（$INSTDIR\$0 正被使用）。$\r$\n$\r$\n请关闭 Tessamid 的窗口，然后点击“重试”。点击“取消”则不卸载。"
LangString cancelled ${LANG_SIMPCHINESE} "Tessamid 仍在运行，未做任何改动。"
LangString swapFailed ${LANG_SIMPCHINESE} "无法替换 $INSTDIR\$0，原有的文件已恢复，未做任何改动。"
LangString leftBehind ${LANG_SIMPCHINESE} "无法删除 $INSTDIR 中的部分文件。请关闭 Tessamid 后再次卸载。"
LangString userFilesStay ${LANG_SIMPCHINESE} "$INSTDIR 中还有不属于 Tessamid 的文件，它们已保留。"
LangString uninstalled ${LANG_SIMPCHINESE} "Tessamid 已从这台电脑上卸载。"
LangString needsWindows10 ${LANG_SIMPCHINESE} "Tessamid 需要 Windows 10 或更新版本的 Windows，无法在这台电脑的 Windows 上安装。"
LangString licenceTop ${LANG_SIMPCHINESE} "Tessamid 以 MIT 许可证发布，以下是许可证原文。"
LangString licenceBottom ${LANG_SIMPCHINESE} "Tessamid 附带的 Qt 和 MinGW 运行库各有其许可证：安装后见程序文件夹中的 NOTICES.txt 和 licences 文件夹。"
LangString shortcutDescription ${LANG_SIMPCHINESE} "十二时辰养生钟：现在是哪个时辰，哪条经脉当令，该怎样养生"

VIProductVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Tessamid"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Tessamid ${VERSION} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${COPYRIGHT}"

; On an older Windows the program would not start: say so and install nothing (exit code 3).
Function .onInit
  ${IfNot} ${AtLeastBuild} ${WINDOWS_10_BUILD}
    MessageBox MB_OK|MB_ICONSTOP "$(needsWindows10)" /SD IDOK
    SetErrorLevel 3
    Abort
  ${EndIf}
FunctionEnd

; Running copies: Windows lets no one write to an executable or a DLL that a process has loaded,
; so a file of the folder that cannot be opened for writing is in use. Leaves in $0 the first
; such file, or nothing.
!macro CheckNotInUse _FILE
  ${If} $0 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${_FILE}"
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${_FILE}", i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .r1 ?e'
    Pop $2
    ${If} $1 P<> -1
      System::Call 'kernel32::CloseHandle(p r1)'
    ${ElseIf} $2 = 32 ; ERROR_SHARING_VIOLATION
    ${OrIf} $2 = 33 ; ERROR_LOCK_VIOLATION
      StrCpy $0 "${_FILE}"
    ${EndIf}
  ${EndIf}
!macroend

; Asks until no file of the folder is in use; gives up, changing nothing, when the user cancels
; (or at once when silent, with exit code 2). The uninstaller runs from a copy of itself, so
; uninstall.exe is not its own concern.
!macro WaitUntilFree _PREFIX _MESSAGE
  Function ${_PREFIX}waitUntilFree
    ${Do}
      StrCpy $0 ""
      ; The program first, so that the message names what the user sees running.
      !insertmacro CheckNotInUse "tessamid.exe"
      !insertmacro ForEachFile CheckNotInUse
      !if "${_PREFIX}" == ""
        !insertmacro CheckNotInUse "uninstall.exe"
      !endif
      ${If} $0 == ""
        Return
      ${EndIf}
      DetailPrint "$(${_MESSAGE})"
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${_MESSAGE})" /SD IDCANCEL IDRETRY retry
      DetailPrint "$(cancelled)"
      SetErrorLevel 2
      Abort
      retry:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro WaitUntilFree "" inUseInstall
!insertmacro WaitUntilFree "un." inUseUninstall

; What the installer and the uninstaller do with the list of installed files. The list lies in
; the folder, so an entry is used only when it names a file inside it: relative, without a drive
; and without "..".
!macro FileListFunctions _PREFIX
  ; The entry on the stack: 1 when it is a path inside the folder, else 0.
  Function ${_PREFIX}isInside
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $3 1
    StrCpy $1 $0 1
    ${If} $0 == ""
    ${OrIf} $1 == "\"
    ${OrIf} $1 == "/"
      StrCpy $3 0
    ${EndIf}
    StrLen $2 $0
    ${For} $1 0 $2
      StrCpy $4 $0 2 $1
      ${If} $4 == ".."
        StrCpy $3 0
      ${EndIf}
      StrCpy $4 $0 1 $1
      ${If} $4 == ":"
        StrCpy $3 0
      ${EndIf}
    ${Next}
    StrCpy $0 $3
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
  FunctionEnd

  ; Removes the file on the stack (a path inside the folder), then each folder it leaves empty
  ; on the way up; the error flag is set when the file stays, and only then.
  Function ${_PREFIX}removeListed
    Exch $0
    Push $1
    Delete "$INSTDIR\$0"
    ${If} ${FileExists} "$INSTDIR\$0"
      SetErrors
    ${Else}
      ${GetParent} "$INSTDIR\$0" $1
      ${Do}
        ${If} $1 == $INSTDIR
        ${OrIf} $1 == ""
          ${ExitDo}
        ${EndIf}
        RMDir $1
        ${GetParent} $1 $1
      ${Loop}
      ; A folder that still holds something stays, and that is no failure.
      ClearErrors
    ${EndIf}
    Pop $1
    Pop $0
  FunctionEnd
!macroend
!insertmacro FileListFunctions ""
!insertmacro FileListFunctions "un."

!macro MakeFolder _DIR
  CreateDirectory "$INSTDIR\${_DIR}"
  CreateDirectory "$INSTDIR\${PREVIOUS}\${_DIR}"
!macroend

; Moves the old file aside and the new one into its place; leaves in $0 the first that failed.
; Testing the error flag clears it, so each test decides at once.
!macro SwapIn _FILE
  ${If} $0 == ""
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\${_FILE}"
      Rename "$INSTDIR\${_FILE}" "$INSTDIR\${PREVIOUS}\${_FILE}"
    ${EndIf}
    ${If} ${Errors}
      StrCpy $0 "${_FILE}"
    ${Else}
      Rename "$INSTDIR\${STAGING}\${_FILE}" "$INSTDIR\${_FILE}"
      ${If} ${Errors}
        StrCpy $0 "${_FILE}"
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; Undoes SwapIn: an old file comes back; a new one that had no old one goes.
!macro SwapBack _FILE
  ${If} ${FileExists} "$INSTDIR\${PREVIOUS}\${_FILE}"
    Delete "$INSTDIR\${_FILE}"
    Rename "$INSTDIR\${PREVIOUS}\${_FILE}" "$INSTDIR\${_FILE}"
  ${ElseIfNot} ${FileExists} "$INSTDIR\${STAGING}\${_FILE}"
    Delete "$INSTDIR\${_FILE}"
  ${EndIf}
!macroend

!macro RemoveEmptyFolder _DIR
  RMDir "$INSTDIR\${_DIR}"
!macroend

!macro ListFile _FILE
  FileWrite $R8 "F ${_FILE}$\r$\n"
!macroend
!macro ListChart _SIZE _SHA256
  FileWrite $R8 "C ${_SIZE} ${_SHA256}$\r$\n"
!macroend
!macro IfCarried _FILE
  StrCmp $R2 "${_FILE}" 0 +2
    StrCpy $R3 1
!macroend
!macro IfCarriedChart _SIZE _SHA256
  StrCmp $R2 "${_SIZE} ${_SHA256}" 0 +2
    StrCpy $R3 1
!macroend

; After the swap: the files of the earlier installation's list that this version does not
; carry go, and the folders they leave empty; the charts of the earlier versions are kept in
; the new list, as is any of their files that could not be removed, for the uninstaller.
Function updateFileList
  ClearErrors
  FileOpen $R8 "$INSTDIR\${FILE_LIST}.new" w
  ${If} ${Errors}
    Return
  ${EndIf}
  !insertmacro ForEachFile ListFile
  !insertmacro ForEachChart ListChart
  ClearErrors
  FileOpen $R9 "$INSTDIR\${FILE_LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $R9 $R0
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      ${TrimNewLines} $R0 $R0
      StrCpy $R1 $R0 2
      StrCpy $R2 $R0 "" 2
      StrCpy $R3 0
      ${If} $R1 == "F "
        !insertmacro ForEachFile IfCarried
        Push $R2
        Call isInside
        Pop $R4
        ${If} $R3 = 0
        ${AndIf} $R4 = 1
          ClearErrors
          Push $R2
          Call removeListed
          ${If} ${Errors}
            FileWrite $R8 "F $R2$\r$\n"
          ${EndIf}
        ${EndIf}
      ${ElseIf} $R1 == "C "
        !insertmacro ForEachChart IfCarriedChart
        ${If} $R3 = 0
          FileWrite $R8 "C $R2$\r$\n"
        ${EndIf}
      ${EndIf}
    ${Loop}
    FileClose $R9
  ${EndIf}
  FileClose $R8
  Delete "$INSTDIR\${FILE_LIST}"
  Rename "$INSTDIR\${FILE_LIST}.new" "$INSTDIR\${FILE_LIST}"
FunctionEnd

Section
  Call waitUntilFree

  RMDir /r "$INSTDIR\${STAGING}"
  RMDir /r "$INSTDIR\${PREVIOUS}"
  !insertmacro UnpackFiles "$INSTDIR\${STAGING}"
  WriteUninstaller "$INSTDIR\${STAGING}\uninstall.exe"

  ; Out of the staging folder, which cannot be removed while it is the current one.
  SetOutPath "$INSTDIR"
  !insertmacro ForEachFolder MakeFolder
  CreateDirectory "$INSTDIR\${PREVIOUS}"
  StrCpy $0 ""
  !insertmacro ForEachFile SwapIn
  !insertmacro SwapIn "uninstall.exe"
  ${If} $0 != ""
    DetailPrint "$(swapFailed)"
    !insertmacro ForEachFile SwapBack
    !insertmacro SwapBack "uninstall.exe"
    RMDir /r "$INSTDIR\${PREVIOUS}"
    MessageBox MB_OK|MB_ICONSTOP "$(swapFailed)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  RMDir /r "$INSTDIR\${PREVIOUS}"
  RMDir /r "$INSTDIR\${STAGING}"
  Call updateFileList

  ; The shortcut starts the program in its own folder, the current one.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\tessamid.exe" "" "$INSTDIR\tessamid.exe" 0 \
      SW_SHOWNORMAL "" "$(shortcutDescription)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tessamid"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessamid.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; A failed installation takes away what it unpacked, and the folder when it made it.
Function .onInstFailed
  RMDir /r "$INSTDIR\${STAGING}"
  !insertmacro ForEachFolder RemoveEmptyFolder
  RMDir "$INSTDIR"
FunctionEnd

; The SHA-256 of the file $R1 in lower-case hex, in $R2; empty when it cannot be read whole.
Function un.sha256
  StrCpy $R2 ""
  System::Call 'kernel32::CreateFileW(w R1, i 0x80000000, i 7, p 0, i 3, i 0, p 0) p .r0'
  ${If} $0 P= -1
    Return
  ${EndIf}
  System::Call 'kernel32::GetFileSizeEx(p r0, *l .r1) i .r2'
  ${If} $2 <> 0
  ${AndIf} $1 > 0
  ${AndIf} $1 < 16777216
    System::Alloc $1
    Pop $3
    System::Call 'kernel32::ReadFile(p r0, p r3, i r1, *i 0 r4, p 0) i .r2'
    ${If} $2 <> 0
    ${AndIf} $4 = $1
      ; PROV_RSA_AES (24) with CRYPT_VERIFYCONTEXT: no key container, only hashing.
      System::Call 'advapi32::CryptAcquireContextW(*p 0 r5, p 0, p 0, i 24, i 0xF0000000) i .r2'
      ${If} $2 <> 0
        System::Call 'advapi32::CryptCreateHash(p r5, i 0x800C, p 0, i 0, *p 0 r6) i .r2'
        ${If} $2 <> 0
          System::Call 'advapi32::CryptHashData(p r6, p r3, i r1, i 0) i .r2'
          System::Alloc 32
          Pop $7
          System::Call 'advapi32::CryptGetHashParam(p r6, i 2, p r7, *i 32, i 0) i .r8'
          ${If} $2 <> 0
          ${AndIf} $8 <> 0
            ${For} $9 0 31
              IntPtrOp $4 $7 + $9
              System::Call '*$4(&i1 .r8)'
              IntOp $8 $8 & 0xFF
              IntFmt $8 "%02x" $8
              StrCpy $R2 "$R2$8"
            ${Next}
          ${EndIf}
          System::Free $7
          System::Call 'advapi32::CryptDestroyHash(p r6)'
        ${EndIf}
        System::Call 'advapi32::CryptReleaseContext(p r5, i 0)'
      ${EndIf}
    ${EndIf}
    System::Free $3
  ${EndIf}
  System::Call 'kernel32::CloseHandle(p r0)'
FunctionEnd

; temp.jpg is the program's own while it holds one of the charts a version of the program
; carries, as a copy that was ended without closing its window leaves it: this version's, or
; one of an earlier version's in the list. With anything else in it, it is the user's.
!macro IsChart _SIZE _SHA256
  ${If} $R3 = ${_SIZE}
  ${AndIf} $R4 == ""
    ${If} $R2 == ""
      Call un.sha256
    ${EndIf}
    ${If} $R2 == "${_SHA256}"
      StrCpy $R4 "chart"
    ${EndIf}
  ${EndIf}
!macroend

Function un.removeLeftChart
  StrCpy $R1 "$INSTDIR\temp.jpg"
  StrCpy $R2 ""
  StrCpy $R4 ""
  ${If} ${FileExists} $R1
  ${AndIfNot} ${FileExists} "$R1\*.*"
    ClearErrors
    FileOpen $0 $R1 r
    ${IfNot} ${Errors}
      FileSeek $0 0 END $R3
      FileClose $0
      !insertmacro ForEachChart IsChart
      ClearErrors
      FileOpen $R9 "$INSTDIR\${FILE_LIST}" r
      ${IfNot} ${Errors}
        ${Do}
          ClearErrors
          FileRead $R9 $R0
          ${If} ${Errors}
            ${ExitDo}
          ${EndIf}
          ${TrimNewLines} $R0 $R0
          StrCpy $R5 $R0 2
          ${If} $R5 == "C "
            StrCpy $R5 $R0 "" 2
            ${WordFind} $R5 " " "+1" $R6
            ${WordFind} $R5 " " "+2" $R7
            !insertmacro IsChart $R6 $R7
          ${EndIf}
        ${LoopUntil} $R4 != ""
        FileClose $R9
      ${EndIf}
      ${If} $R4 != ""
        Delete $R1
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

; The files the list names beyond this version's: those of the earlier versions that could not
; be removed when this one was installed.
Function un.removeListedFiles
  ClearErrors
  FileOpen $R9 "$INSTDIR\${FILE_LIST}" r
  ${If} ${Errors}
    ClearErrors
    Return
  ${EndIf}
  StrCpy $R3 ""
  ${Do}
    ClearErrors
    FileRead $R9 $R0
    ${If} ${Errors}
      ${ExitDo}
    ${EndIf}
    ${TrimNewLines} $R0 $R0
    StrCpy $R1 $R0 2
    StrCpy $R2 $R0 "" 2
    ${If} $R1 == "F "
      Push $R2
      Call un.isInside
      Pop $R4
      ${If} $R4 = 1
      ${AndIf} ${FileExists} "$INSTDIR\$R2"
        ClearErrors
        Push $R2
        Call un.removeListed
        ${If} ${Errors}
          StrCpy $R3 "stays"
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $R9
  ClearErrors
  ${If} $R3 != ""
    SetErrors
  ${EndIf}
FunctionEnd

!macro RemoveFile _FILE
  Delete "$INSTDIR\${_FILE}"
!macroend

Section Uninstall
  Call un.waitUntilFree

  ClearErrors
  !insertmacro ForEachFile RemoveFile
  ${IfNot} ${Errors}
    Call un.removeListedFiles
  ${EndIf}
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(leftBehind)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Call un.removeLeftChart
  !insertmacro ForEachFolder RemoveEmptyFolder
  Delete "$INSTDIR\${FILE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  StrCpy $uninstalledText "$(uninstalled)"
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "$(userFilesStay)"
    StrCpy $uninstalledText "$(uninstalled)$\r$\n$\r$\n$(userFilesStay)"
  ${EndIf}

  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
