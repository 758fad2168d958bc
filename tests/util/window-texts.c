// Reads a window of another Windows program as a person reads it, and answers it: waits until a
// visible window whose caption contains TITLE shows a control whose text contains EXPECTED, prints
// the caption and every control's class and text (UTF-8, a line each), then clicks the button
// whose text, without its & marks, is BUTTON, when one is named. Exits 1 when no such window
// shows within SECONDS, or there is no such button.
// Usage: window-texts.exe SECONDS TITLE EXPECTED [BUTTON]
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

struct Search
{
    const wchar_t *title;
    const wchar_t *expected;
    const wchar_t *button;
    HWND window;
    HWND clicked;
    BOOL shown;
};

static wchar_t *textOf(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    wchar_t *text = calloc((size_t)length + 1, sizeof(wchar_t));
    if (text)
        SendMessageW(window, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    return text;
}

static void printUtf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char *bytes = malloc((size_t)size);
    if (!bytes)
        return;
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, NULL, NULL);
    fputs(bytes, stdout);
    free(bytes);
}

// Whether a button's text, its & marks left out, is the text asked for.
static BOOL sameLabel(const wchar_t *label, const wchar_t *wanted)
{
    for (;; ++label) {
        if (*label == L'&')
            continue;
        if (*label != *wanted)
            return FALSE;
        if (*label == 0)
            return TRUE;
        ++wanted;
    }
}

static BOOL CALLBACK findExpected(HWND child, LPARAM data)
{
    struct Search *search = (struct Search *)data;
    wchar_t *text = textOf(child);
    if (text && IsWindowVisible(child) && wcsstr(text, search->expected))
        search->shown = TRUE;
    free(text);
    return !search->shown;
}

static BOOL CALLBACK findWindow(HWND window, LPARAM data)
{
    struct Search *search = (struct Search *)data;
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t *caption = textOf(window);
    const BOOL matches = caption && wcsstr(caption, search->title) != NULL;
    free(caption);
    if (!matches)
        return TRUE;
    search->shown = FALSE;
    EnumChildWindows(window, findExpected, data);
    if (search->shown) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

static BOOL CALLBACK printControl(HWND child, LPARAM data)
{
    struct Search *search = (struct Search *)data;
    wchar_t kind[256] = L"";
    GetClassNameW(child, kind, 256);
    wchar_t *text = textOf(child);
    if (!text)
        return TRUE;
    printUtf8(kind);
    fputs(IsWindowVisible(child) ? "\t" : "\t(hidden) ", stdout);
    printUtf8(text);
    fputs("\n", stdout);
    if (search->button && !search->clicked && IsWindowVisible(child) && IsWindowEnabled(child)
        && _wcsicmp(kind, L"Button") == 0 && sameLabel(text, search->button))
        search->clicked = child;
    free(text);
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 4 && argc != 5) {
        fputs("usage: window-texts.exe SECONDS TITLE EXPECTED [BUTTON]\n", stderr);
        return 2;
    }
    struct Search search = { argv[2], argv[3], argc == 5 ? argv[4] : NULL, NULL, NULL, FALSE };
    const int tenths = _wtoi(argv[1]) * 10;
    for (int waited = 0; !search.window && waited < tenths; ++waited) {
        EnumWindows(findWindow, (LPARAM)&search);
        if (!search.window)
            Sleep(100);
    }
    if (!search.window) {
        fputs("window-texts: no such window showed in time\n", stderr);
        return 1;
    }
    wchar_t *caption = textOf(search.window);
    fputs("caption\t", stdout);
    printUtf8(caption ? caption : L"");
    fputs("\n", stdout);
    free(caption);
    EnumChildWindows(search.window, printControl, (LPARAM)&search);
    fflush(stdout);
    if (!search.button)
        return 0;
    if (!search.clicked) {
        fputs("window-texts: the window has no such button\n", stderr);
        return 1;
    }
    // As the button tells its dialog when it is clicked, which needs no active window.
    PostMessageW(GetParent(search.clicked), WM_COMMAND,
        MAKEWPARAM(GetDlgCtrlID(search.clicked), BN_CLICKED), (LPARAM)search.clicked);
    return 0;
}
