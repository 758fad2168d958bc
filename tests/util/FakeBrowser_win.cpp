// The browser FakeOpener registers on Windows: the shell starts it with a file and a link,
// "fake-browser FILE LINK", and it adds the link to the file as a line of UTF-8, writes the
// environment it was started in to "environment" beside the file, a line of UTF-8 each, then ends.

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t *text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

bool writeFile(const std::wstring &path, DWORD access, DWORD disposition, const std::string &bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        && written == bytes.size();
    CloseHandle(file);
    return ok;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    wchar_t **const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3)
        return 2;
    const std::wstring link = arguments[2];
    const std::wstring linksFile = arguments[1];
    LocalFree(arguments);

    std::string environment;
    if (wchar_t *const block = GetEnvironmentStringsW()) {
        for (const wchar_t *entry = block; *entry; entry += wcslen(entry) + 1)
            environment += utf8(entry, int(wcslen(entry))) + '\n';
        FreeEnvironmentStringsW(block);
    }
    const std::wstring folder = linksFile.substr(0, linksFile.find_last_of(L"\\/") + 1);
    // Appended in one write, so that links of two clicks never mix.
    const bool ok = writeFile(folder + L"environment", GENERIC_WRITE, CREATE_ALWAYS, environment)
        && writeFile(
            linksFile, FILE_APPEND_DATA, OPEN_ALWAYS, utf8(link.c_str(), int(link.size())) + '\n');
    return ok ? 0 : 1;
}
