/*
 * Queries and steers windows that may belong to other programs, which can be slow, hung or closed
 * to inspection. Icon lookups therefore use sends with a time limit and fall back to the window
 * class, and program names come from the owning process or from user32, depending on the OS class.
 * Functions missing from older systems are looked up at run time and remembered. The foreground
 * helpers change session or thread input state and put it back when done.
 */
#include "support/window_helpers.h"

#include "support/os_version.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"

#include <cstring>

namespace {

// Limit for one send. An icon lookup makes at most two sends, so a window that does not answer
// costs about 400 ms.
const UINT kIconTimeoutMs = 200;

// NULL stands both for a window without such an icon and for one that did not answer; callers go
// on to the next source in either case.
HICON AskIcon(HWND window, WPARAM which)
{
    return (HICON)SendMessageTimeoutValue(window, WM_GETICON, which, 0, SMTO_ABORTIFHUNG, kIconTimeoutMs, NULL);
}

// Reads the class data without sending a message, so a hung window cannot delay it.
HICON ClassIcon(HWND window, int index)
{
    return (HICON)(ULONG_PTR)GetClassLongPtrA(window, index);
}

typedef BOOL(WINAPI* EnumProcessModulesFn)(HANDLE, HMODULE*, DWORD, LPDWORD);
typedef DWORD(WINAPI* GetModuleFileNameExFn)(HANDLE, HMODULE, LPSTR, DWORD);
typedef DWORD(WINAPI* GetModuleBaseNameFn)(HANDLE, HMODULE, LPSTR, DWORD);
typedef UINT(WINAPI* GetWindowModuleFileNameFn)(HWND, LPSTR, UINT);

// Looked up once; psapi stays loaded for the life of the process.
struct ProcessNameFunctions {
    EnumProcessModulesFn enumModules = NULL;
    GetModuleFileNameExFn fileNameEx = NULL;
    GetModuleBaseNameFn baseName = NULL;
};

const ProcessNameFunctions& GetProcessNameFunctions()
{
    static ProcessNameFunctions functions;
    static int looked = 0;
    if (!looked) {
        // Set before the attempt, so a failed load is not repeated on later calls; the pointers
        // then stay NULL and callers must test them.
        looked = 1;
        HMODULE psapi = LoadLibraryA("psapi.dll");
        if (psapi) {
            functions.enumModules = (EnumProcessModulesFn)(void*)GetProcAddress(psapi, "EnumProcessModules");
            functions.fileNameEx = (GetModuleFileNameExFn)(void*)GetProcAddress(psapi, "GetModuleFileNameExA");
            functions.baseName = (GetModuleBaseNameFn)(void*)GetProcAddress(psapi, "GetModuleBaseNameA");
        }
    }
    return functions;
}

int ModuleNameFromProcess(HWND window, char* fullPath, size_t fullPathSize, char* baseName, size_t baseNameSize)
{
    const ProcessNameFunctions& fn = GetProcessNameFunctions();
    if (!fn.enumModules || !fn.fileNameEx || !fn.baseName)
        return 0;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (!processId)
        return 0;
    // Reading another process's module list needs both rights. A process that refuses them yields
    // 0, with the outputs still empty.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process)
        return 0;
    int found = 0;
    HMODULE module = NULL;
    DWORD needed = 0;
    // There is room for one module only, which is enough: the first one listed is the program file
    // itself.
    if (fn.enumModules(process, &module, sizeof(module), &needed) && module) {
        char text[MAX_PATH];
        DWORD len = fn.baseName(process, module, text, sizeof(text));
        // A length that fills the buffer may mean a cut name, so it is not used. The base name and
        // the path are fetched separately, and either one alone counts as found.
        if (len > 0 && len < sizeof(text)) {
            text[len] = '\0';
            if (baseName)
                SafeCopy(baseName, baseNameSize, text);
            found = 1;
        }
        len = fn.fileNameEx(process, module, text, sizeof(text));
        if (len > 0 && len < sizeof(text)) {
            text[len] = '\0';
            if (fullPath)
                SafeCopy(fullPath, fullPathSize, text);
            found = 1;
        }
    }
    CloseHandle(process);
    return found;
}

int ModuleNameFromUser32(HWND window, char* fullPath, size_t fullPathSize, char* baseName, size_t baseNameSize)
{
    static GetWindowModuleFileNameFn function = NULL;
    static int looked = 0;
    if (!looked) {
        looked = 1;
        HMODULE user32 = GetModuleHandleA("USER32.DLL");
        if (user32)
            function = (GetWindowModuleFileNameFn)(void*)GetProcAddress(user32, "GetWindowModuleFileNameA");
    }
    if (!function)
        return 0;
    char text[310];
    UINT len = function(window, text, sizeof(text));
    if (len == 0)
        return 0;
    // A path that fills the buffer is kept in cut form here and ended by hand, unlike in the
    // process variant.
    if (len >= sizeof(text))
        len = sizeof(text) - 1;
    text[len] = '\0';
    if (fullPath)
        SafeCopy(fullPath, fullPathSize, text);
    if (baseName)
        GetLastPathComponent(baseName, baseNameSize, text);
    return 1;
}

} // namespace

// A reply of 0 and a failed send both return 0; only ok tells them apart. A null ok is allowed.
LRESULT SendMessageTimeoutValue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                int* ok)
{
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutA(window, message, wParam, lParam, flags, timeoutMs, &result);
    if (ok)
        *ok = sent ? 1 : 0;
    return sent ? (LRESULT)result : 0;
}

// Tries the big icon of the window, then that of its class, before settling for a small one, so
// the right size wins over the more specific source. The caller must not destroy the result;
// DuplicateIconHandle makes a copy that it may keep.
HICON GetWindowBigIcon(HWND window)
{
    if (!window)
        return NULL;
    HICON icon = AskIcon(window, ICON_BIG);
    if (!icon)
        icon = ClassIcon(window, GCLP_HICON);
    if (!icon)
        icon = AskIcon(window, ICON_SMALL);
    if (!icon)
        icon = ClassIcon(window, GCLP_HICONSM);
    return icon;
}

// Mirrors the big-icon lookup: both small sources come before either big one.
HICON GetWindowSmallIcon(HWND window)
{
    if (!window)
        return NULL;
    HICON icon = AskIcon(window, ICON_SMALL);
    if (!icon)
        icon = ClassIcon(window, GCLP_HICONSM);
    if (!icon)
        icon = AskIcon(window, ICON_BIG);
    if (!icon)
        icon = ClassIcon(window, GCLP_HICON);
    return icon;
}

int GetWindowModuleFileName(HWND window, char* fullPath, size_t fullPathSize, char* baseName, size_t baseNameSize)
{
    // Cleared before anything can fail, so callers may read the outputs without checking the
    // result.
    if (fullPath && fullPathSize)
        fullPath[0] = '\0';
    if (baseName && baseNameSize)
        baseName[0] = '\0';
    if (!window)
        return 0;
    if (GetCachedOSVersionClass() >= OS_CLASS_NT4)
        return ModuleNameFromProcess(window, fullPath, fullPathSize, baseName, baseNameSize);
    return ModuleNameFromUser32(window, fullPath, fullPathSize, baseName, baseNameSize);
}

// Returns 1 for any non-null window, whether or not Windows granted the foreground.
int ForceForegroundWindow(HWND window)
{
    if (!window)
        return 0;
    DWORD timeout = 0;
    BOOL read = SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    // Changed for this session only (no profile write), so that nothing lasting is lost if
    // the program ends between the two calls.
    if (read)
        SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)(ULONG_PTR)0, 0);
    SetForegroundWindow(window);
    if (read)
        SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)(ULONG_PTR)timeout, 0);
    return 1;
}

HICON DuplicateIconHandle(HICON icon)
{
    if (!icon)
        return NULL;
    ICONINFO info;
    memset(&info, 0, sizeof(info));
    if (!GetIconInfo(icon, &info))
        return NULL;
    // GetIconInfo hands out its own bitmap copies and the new icon copies them again, so both must
    // be deleted here or each call leaks GDI objects. A monochrome icon has no colour bitmap.
    HICON copy = CreateIconIndirect(&info);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return copy;
}

int SwapSize(SIZE* size)
{
    if (!size)
        return 0;
    LONG width = size->cx;
    size->cx = size->cy;
    size->cy = width;
    return 1;
}

void FlashScreenRect(const RECT* rect)
{
    if (!rect)
        return;
    HDC dc = GetDC(NULL);
    // The count must stay even: each second inversion restores the pixels, so 10 steps make five
    // flashes. The call blocks for about 1.1 seconds.
    for (int i = 0; i < 10; i++) {
        InvertRect(dc, rect);
        // GDI batches drawing calls; without the flush an inversion might not show before the
        // sleep.
        GdiFlush();
        Sleep(110);
    }
    ReleaseDC(NULL, dc);
}

// The other thread's id is kept only after a successful attach, so 0 tells the destructor that
// there is nothing to undo.
CForegroundInputLink::CForegroundInputLink(int wanted) : m_other(0)
{
    if (!wanted)
        return;
    HWND foreground = GetForegroundWindow();
    DWORD other = foreground ? GetWindowThreadProcessId(foreground, NULL) : 0;
    if (other && other != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), other, TRUE))
        m_other = other;
}

// Detaches the calling thread, so the object must be destroyed on the thread that created it.
CForegroundInputLink::~CForegroundInputLink()
{
    if (m_other)
        AttachThreadInput(GetCurrentThreadId(), m_other, FALSE);
}
