#pragma once
// What the parts of ShellHook.dll share. Everything but HooksRegisterClient runs on the hook
// thread, which owns the hooks and the window watch and runs their message loop.
#include <windows.h>

namespace shellhook {

// Notifications posted to the registered window.
const UINT WM_SHELLHOOK_REDRAW = 0x2A7B;
const UINT WM_SHELLHOOK_ACTIVATED = 0x2A7C;
const UINT WM_SHELLHOOK_CREATED = 0x2A7D;
const UINT WM_SHELLHOOK_DESTROYED = 0x2A7E;
const UINT WM_SHELLHOOK_WINKEY = 0x2A80;

// The registered window while it exists, else 0.
HWND RegisteredClient();

// Low-level hook procedures.
LRESULT CALLBACK DesktopClickHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WinKeyHookProc(int code, WPARAM wParam, LPARAM lParam);

// Reports windows that appear, go, change their title or come to the foreground.
void StartWindowWatch();
void StopWindowWatch();

} // namespace shellhook
