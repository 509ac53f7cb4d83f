// Skin-editor figures: the time from the editor's WriteKey and Recalc to the Quick Bar of the
// default theme repainted with the edit, beside a plain "ReloadSkin" of the same skin.
#include "bench.h"

#include "app/app_messages.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "skin/skin_data.h"
#include "state/global_options.h"
#include "support/text_helpers.h"
#include "themes/theme_lifecycle.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ROUNDS = 30;
const char* const EDITOR_CLASS = "LvBenchSkinEditor";
// The bench has its own settings key, set before the main window is created and deleted at the
// end.
const char* const SETTINGS_KEY = "Software\\LunavexBench\\SkinEditor";

// Sends the text as WM_COPYDATA with two closing zero bytes, both counted in the size: "abc" goes
// as 5 bytes. SendMessageA returns only after the receiver is done, so the local buffer lives long
// enough.
LRESULT SendText(HWND to, HWND from, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    buffer.push_back('\0');
    COPYDATASTRUCT data = {0, static_cast<DWORD>(text.size() + 2), buffer.data()};
    return SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

CVarnelMenuObject* FindBar(const char* title)
{
    for (HWND w = GetNextBarWindow(NULL); w; w = GetNextBarWindow(w)) {
        CVarnelMenuObject* bar = GetBarFromWindow(w);
        if (bar && strcmp(bar->Title, title) == 0)
            return bar;
    }
    return NULL;
}

void RunSkinEditorBench(CBenchReport& report)
{
    SetSettingsKeyPath(SETTINGS_KEY);
    GlobalAddAtomA(LV_START_ATOM);
    RegisterWindowClasses(GetModuleHandleA(NULL));
    HWND main = CreateMainWindow(GetModuleHandleA(NULL));
    // Without a main window bar stays NULL; the message is printed and the clean-up below still
    // runs.
    CVarnelMenuObject* bar = main ? FindBar("Quick Bar") : NULL;
    if (!bar || !bar->Skin) {
        printf("  skin editor: the default theme's Quick Bar is not there\n");
    } else {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = EDITOR_CLASS;
        RegisterClassA(&wc);
        // Never shown: the window only serves as the sender handle of the editor's messages.
        HWND editor = CreateWindowExA(0, EDITOR_CLASS, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        // A copy, so the text doesn't depend on the skin object while the loops reload it.
        const std::string path = bar->Skin->Path;
        SendText(main, editor, "<SkinOpened><" + path + ">");
        int round = 0;
        BenchTime(report, "WriteKey ItemHeight + Recalc, bar repainted", ROUNDS, [&] {
            // Odd passes write 30 and even passes 22, so each write changes the value left by the
            // one before.
            SendText(main, editor, std::string("<WriteKey><General><ItemHeight>") + (++round % 2 ? "30" : "22"));
            SendText(main, editor, "<Recalc>");
            // UpdateWindow paints at once if anything is invalid, which puts the repaint inside
            // the measured time.
            UpdateWindow(bar->Window);
        });
        BenchTime(report, "ReloadSkin <path>, bar repainted", ROUNDS, [&] {
            SendText(main, NULL, "ReloadSkin " + path);
            UpdateWindow(bar->Window);
        });
        SendText(main, editor, "<SkinClosed><" + path + ">");
        DestroyWindow(editor);
    }
    // The default theme beside the program is left as it was.
    CloseThemeWithoutSaving();
    if (main)
        DestroyWindow(main);
    MSG msg;
    // Takes any WM_QUIT out of this thread's queue, so a message loop run later doesn't end at
    // once.
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    GlobalDeleteAtomAll(LV_START_ATOM);
    SetSettingsKeyPath(NULL);
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY);
}

CBenchRegistration skinEditorCase("skineditor", RunSkinEditorBench);

} // namespace
