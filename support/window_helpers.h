#pragma once
// Helpers over other windows: bounded sends, their icons and program files, taking the
// foreground, and small conveniences on icons and sizes.
#include <windows.h>

#include <cstddef>

// The Windows headers make this name a macro for GetWindowModuleFileNameA; ours reads the
// program file of any process's window.
#undef GetWindowModuleFileName

// SendMessageTimeoutA's reply, or 0 when the send failed or timed out; *ok gets 1 or 0.
LRESULT SendMessageTimeoutValue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                int* ok);
// The window's icons, big or small first; they belong to the window.
HICON GetWindowBigIcon(HWND window);
HICON GetWindowSmallIcon(HWND window);
// The full path and base name of the program that owns the window (either output may be null;
// both are "" first). Returns 1 when a name was found.
int GetWindowModuleFileName(HWND window, char* fullPath, size_t fullPathSize, char* baseName, size_t baseNameSize);
// SetForegroundWindow with the foreground lock time-out at 0 for the call, then as it was.
// 0 for a null window.
int ForceForegroundWindow(HWND window);
// A new icon of the same image, owned by the caller.
HICON DuplicateIconHandle(HICON icon);
// Exchanges width and height; 0 for a null pointer.
int SwapSize(SIZE* size);
// Flashes a screen rectangle a few times so the user sees which element is meant.
void FlashScreenRect(const RECT* rect);

// For its lifetime, attaches this thread's input to the thread of the foreground window (when
// wanted and that is another thread), so that this thread may change the foreground or the
// topmost state while another program is in front.
class CForegroundInputLink {
public:
    explicit CForegroundInputLink(int wanted);
    ~CForegroundInputLink();
    CForegroundInputLink(const CForegroundInputLink&) = delete;
    CForegroundInputLink& operator=(const CForegroundInputLink&) = delete;
private:
    DWORD m_other;
};
