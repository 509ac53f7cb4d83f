// The Windows key pressed and released on its own, reported while a menu asks for it.
#include "shell_hook.h"

namespace shellhook {
namespace {

// Either atom says that a menu wants the Windows key.
const char kWinKeyAtom[] = "Lunavex-RespondToWinKey";
const char kWinKeyAtom2[] = "Lunavex-RespondToWinKey2";
// Marks the keys this component sends itself, so that its hook lets them pass untouched.
const ULONG_PTR kOwnInputTag = 0x4C565348;
// A key code that no keyboard has and nothing handles.
const WORD kMaskKey = 0xE8;

// A Windows key is held, and whether another key went down meanwhile.
bool g_winKeyDown;
bool g_keyWithWinKey;

bool IsReportingWinKey()
{
    return RegisteredClient() && (GlobalFindAtomA(kWinKeyAtom) != 0 || GlobalFindAtomA(kWinKeyAtom2) != 0);
}

// Lets the Windows key up behind a tap of a key that means nothing: the shell then takes the
// press for a key combination and leaves its Start menu closed.
void ReleaseWinKeyMasked(DWORD winKey)
{
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.dwExtraInfo = kOwnInputTag;
    }
    inputs[0].ki.wVk = kMaskKey;
    inputs[1].ki.wVk = kMaskKey;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    inputs[2].ki.wVk = static_cast<WORD>(winKey);
    inputs[2].ki.dwFlags = KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY;
    SendInput(3, inputs, sizeof(INPUT));
}

} // namespace

LRESULT CALLBACK WinKeyHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const KBDLLHOOKSTRUCT* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && info->dwExtraInfo != kOwnInputTag) {
        bool isWinKey = info->vkCode == VK_LWIN || info->vkCode == VK_RWIN;
        bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
        if (isWinKey && down) {
            if (!g_winKeyDown) { // auto-repeat sends further downs
                g_winKeyDown = true;
                g_keyWithWinKey = false;
            }
        } else if (isWinKey) {
            bool alone = g_winKeyDown && !g_keyWithWinKey;
            g_winKeyDown = false;
            if (alone && IsReportingWinKey()) {
                ReleaseWinKeyMasked(info->vkCode);
                PostMessageA(RegisteredClient(), WM_SHELLHOOK_WINKEY, 0, 0);
                return 1;
            }
        } else if (down) {
            g_keyWithWinKey = true;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

} // namespace shellhook
