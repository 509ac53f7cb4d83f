// Posts a registered message with given parameters to a window, from a process of its own, so
// that tests can check what a window does with numbers that arrive from outside.
// Usage: lvpostmsg <window in hex> <registered message name> <wParam in hex> <lParam in hex>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: lvpostmsg window message wParam lParam\n");
        return 2;
    }
    HWND window = (HWND)(ULONG_PTR)strtoul(argv[1], NULL, 16);
    UINT message = RegisterWindowMessageA(argv[2]);
    WPARAM wParam = (WPARAM)strtoul(argv[3], NULL, 16);
    LPARAM lParam = (LPARAM)strtoul(argv[4], NULL, 16);
    if (!IsWindow(window) || !message)
        return 3;
    return PostMessageA(window, message, wParam, lParam) ? 0 : 1;
}
