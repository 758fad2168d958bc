// The browser FakeOpener registers on Windows: the shell starts it with a file and a link,
// "fake-browser FILE LINK", and it adds the link to the file as a line of UTF-8, then ends.

#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    wchar_t **const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3)
        return 2;
    const std::wstring link = arguments[2];
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, link.c_str(), int(link.size()), nullptr, 0, nullptr, nullptr);
    std::string line(std::size_t(size), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, link.c_str(), int(link.size()), line.data(), size, nullptr, nullptr);
    line += '\n';

    // Appended in one write, so that links of two clicks never mix.
    const HANDLE file = CreateFileW(arguments[1], FILE_APPEND_DATA,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(arguments);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const bool ok = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr)
        && written == line.size();
    CloseHandle(file);
    return ok ? 0 : 1;
}
