// Holds a file open as another program may hold a file of an installed folder: for reading,
// sharing reading and writing but not its renaming or removal. Creates SIGNAL once the file is
// held, and lets go when SIGNAL is removed (or after ten minutes).
// Usage: hold-file.exe FILE SIGNAL
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        fputs("usage: hold-file.exe FILE SIGNAL\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(
        argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "hold-file: cannot open %ls (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    HANDLE signal = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    if (signal == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "hold-file: cannot create %ls (error %lu)\n", argv[2], GetLastError());
        return 1;
    }
    CloseHandle(signal);
    for (int waited = 0; waited < 6000; ++waited) {
        if (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES)
            break;
        Sleep(100);
    }
    CloseHandle(file);
    return 0;
}
