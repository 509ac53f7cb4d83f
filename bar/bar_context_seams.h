#pragma once
// What the bar's context commands ask of the system where a real call would disturb a test:
// starting a program and reading the keyboard. Tests replace them.
#include <windows.h>

struct CBarContextSeams {
    HINSTANCE (*Launch)(HWND owner, const char* verb, const char* file, const char* parameters,
                              const char* folder, int show);
    // 1 while the key is held.
    int (*IsKeyDown)(int key);
};

extern CBarContextSeams g_BarContextSeams;
extern const CBarContextSeams g_DefaultBarContextSeams;
