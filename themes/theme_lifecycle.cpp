/*
 * Holds the state of the loaded theme and takes it through asking, saving, closing, reverting and
 * changing style. PromptSaveTheme decides whether to save, SaveTheme acts on that, and the closing
 * functions release the bars and then call ResetThemeState. SavePromptAnswer carries the user's
 * answer from one step to the next. Closing empties CurrentThemePath, so a function that needs the
 * path afterwards copies it first. Message boxes are shown through g_ThemeSeams, whose functions
 * can be exchanged and put back.
 */
#include "themes/theme_lifecycle.h"

#include "app/app_messages.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "state/global_state.h"
#include "support/file_dialogs.h"
#include "support/safe_string.h"
#include "themes/theme_hookups.h"
#include "themes/theme_loader.h"
#include "themes/theme_messages.h"

#include <cstring>
#include <vector>

// The values follow the field order of CThemeInfo and match SetThemeInfoDefaults; a field added to
// the structure must be added here in the same place.
CThemeInfo CurrentThemeInfo = {"", "", "", "", "", "", "", 1, 0, 0, THEME_LEGACY_VERSION, 0};
int ThemeLVVersion = THEME_LEGACY_VERSION;
int ThemeModified;
// 0 not asked yet, 1 Yes, -1 No, -2 Cancel or a message box that failed.
int SavePromptAnswer;
int ThemeLoading;
char LastRequestedTheme[MAX_PATH];

namespace {

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

// The list needs an empty string at its end; the literal's own NUL supplies it.
const char ThemeFileFilter[] = "Theme Files (*.lvtheme)\0*.lvtheme\0";

int AskThemePathWithDialog(int save, char* path, size_t pathSize)
{
    if (save)
        return ShowSaveFileDialog(GetMainWindow(), path, pathSize, "Save Theme", ThemeFileFilter, CurrentThemeFolder, 0);
    return ShowOpenFileDialog(GetMainWindow(), path, pathSize, "Load Theme", ThemeFileFilter, AppFolderForBars, 1);
}

int AnyBarModified()
{
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* bar = GetBarFromWindow(window);
        if (bar && bar->Modified)
            return 1;
    }
    return 0;
}

// Releases every bar of the list once. A release normally deletes the bar, which takes it out of
// the list; a bar that another holder still references stays listed and is passed over, so the
// walk always ends.
void ReleaseAllBars(int noSave)
{
    if (!GetNextBarWindow(NULL))
        return;
    ThemeClosing = 1;
    // Keeps window handles, not bar pointers, because a released bar may be deleted. The handles
    // are just compared.
    std::vector<HWND> released;
    for (int progress = 1; progress;) {
        progress = 0;
        for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
            bool seen = false;
            for (HWND done : released)
                seen = seen || done == window;
            if (seen)
                continue;
            released.push_back(window);
            CVarnelMenuObject* bar = GetBarFromWindow(window);
            if (!bar)
                continue;
            // Must come before Release, after which the bar may no longer exist.
            if (noSave)
                bar->NoSave = 1;
            bar->Release();
            progress = 1;
            break; // the list may have changed under us: start again from the first bar
        }
    }
    ThemeClosing = 0;
    PurgeUnregisteredDataFiles();
}

} // namespace

ThemeSeams g_ThemeSeams = {ShowMessageBox, AskThemePathWithDialog};

void ResetThemeSeams()
{
    g_ThemeSeams.ShowMessage = ShowMessageBox;
    g_ThemeSeams.AskThemePath = AskThemePathWithDialog;
}

int ResetThemeState()
{
    // Remembers the path before it is emptied. With no theme loaded the earlier value stays.
    if (CurrentThemePath[0])
        SafeCopy(LastRequestedTheme, CurrentThemePath);
    SetCurrentThemePath("");
    CurrentThemeInfo.ScreenshotType = 0;
    ThemeModified = 0;
    SavePromptAnswer = 0;
    CurrentThemeInfo.AutoSaveOption = 1;
    ForgetDesktopPopupBars();
    return 1;
}

int IsAutoSaveDisabled() { return CurrentThemeInfo.AutoSaveOption == 2 ? 1 : 0; }
int IsThemeLoading() { return ThemeLoading; }

// Returns 1 when saving should go on, which includes an unmodified theme and one without a path.
// The fixed choices of AutoSaveOption come before a remembered answer, and the question is asked
// last, so one Yes or No serves until ResetThemeState.
int PromptSaveTheme()
{
    if (!CurrentThemePath[0])
        return 1;
    if (CurrentThemeInfo.AutoSaveOption == 0)
        return 1;
    if (CurrentThemeInfo.AutoSaveOption == 2)
        return 0;
    if (SavePromptAnswer != 0)
        return SavePromptAnswer > 0 ? 1 : 0;
    if (!ThemeModified && !AnyBarModified())
        return 1;
    int answer = g_ThemeSeams.ShowMessage(NULL, "The theme you are closing has been modified.\nDo you want to save changes?",
                                          "Lunavex - Save Changes?",
                                          MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND | MB_TOPMOST);
    if (answer == IDYES) {
        SavePromptAnswer = 1;
        return 1;
    }
    SavePromptAnswer = answer == IDNO ? -1 : -2;
    return 0;
}

// A result of 1 means that the caller may go on, not that something was written: No and "never
// save" give 1 as well. 0 means Cancel or a failed save.
int SaveTheme()
{
    if (!CurrentThemePath[0] && !GetNextBarWindow(NULL))
        return 1;
    if (!PromptSaveTheme()) {
        if (SavePromptAnswer == -2) {
            SavePromptAnswer = 0; // ask again next time
            return 0;
        }
        return 1; // No, or never save: nothing is written
    }
    char path[MAX_PATH];
    SafeCopy(path, CurrentThemePath);
    return SaveThemeFile(path, 0, 0) ? 1 : 0;
}

int SaveAndCloseTheme()
{
    if (!SaveTheme())
        return 0;
    CloseThemeWithoutSaving();
    return 1;
}

int CloseTheme()
{
    // Tested before ResetThemeState, which sets AutoSaveOption back to 1.
    if (IsAutoSaveDisabled())
        return CloseThemeWithoutSaving();
    ReleaseAllBars(0);
    ResetThemeState();
    return 1;
}

int CloseThemeWithoutSaving()
{
    if (GetNextBarWindow(NULL)) {
        // SendMessageA returns after the main window has handled the message, so it is told while
        // the bars are still there.
        if (HWND main = GetMainWindow())
            SendMessageA(main, RegisterWindowMessageA(LVSTR_THEMESTATUS), 0, 0);
        ReleaseAllBars(1);
    }
    ResetThemeState();
    return 1;
}

int RevertCurrentTheme()
{
    char path[MAX_PATH];
    SafeCopy(path, CurrentThemePath);
    CloseThemeWithoutSaving();
    if (LoadThemeFile(path, 0))
        return 1;
    // The theme is closed but nothing replaced it, so its wish to hide the taskbar is dropped too.
    SetTaskbarHidden(0, 0);
    return 0;
}

int SaveAndReloadCurrentTheme()
{
    char path[MAX_PATH];
    SafeCopy(path, CurrentThemePath);
    // A failed save returns before anything is closed, so the open bars keep their changes.
    if (!SaveThemeFile(path, 0, 0))
        return 0;
    return RevertCurrentTheme();
}

// Gives 0 only for Cancel. Nothing is saved here; a Yes or No stays in SavePromptAnswer, so a
// later SaveTheme does not ask again.
int PromptSaveThemeForLogOff()
{
    if (PromptSaveTheme())
        return 1;
    if (SavePromptAnswer == -2) {
        SavePromptAnswer = 0;
        return 0;
    }
    return 1;
}

namespace {

// A bar of the new style with full paths. BarPath is emptied once an open bar has taken the entry.
struct CStyleEntry {
    char BarPath[MAX_PATH];
    char SkinPath[MAX_PATH];
};

} // namespace

// Changes the style while keeping the bars that both styles share. Open bars are matched with the
// new list by path; matched ones get their new skin, the others are saved and released, and
// entries still unmatched are opened at the end.
int ApplyThemeStyle(const char* path)
{
    if (!path)
        return 0;
    char newPath[MAX_PATH];
    SafeCopy(newPath, path);
    char currentPath[MAX_PATH];
    SafeCopy(currentPath, CurrentThemePath);
    if (currentPath[0])
        SaveThemeFile(currentPath, 0, 1);
    SetCurrentThemePath(newPath);
    char folder[MAX_PATH];
    SafeCopy(folder, CurrentThemeFolder);

    enum { STYLE_MAX_BARS = 200 };
    std::vector<CThemeBarEntry> stored(STYLE_MAX_BARS);
    int count = ReadOpenBarEntries(newPath, stored.data(), STYLE_MAX_BARS);
    std::vector<CStyleEntry> table(count);
    for (int i = 0; i < count; ++i) {
        ResolveThemePath(folder, stored[i].BarPath, table[i].BarPath, sizeof(table[i].BarPath));
        ResolveThemePath(folder, stored[i].SkinPath, table[i].SkinPath, sizeof(table[i].SkinPath));
    }

    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* bar = GetBarFromWindow(window);
        if (!bar)
            continue;
        // The mark is 0 for no match, the entry's index plus 1 for a match, and -1 when done: a
        // bar matching table[2] gets 3.
        bar->ThemeSaveMark = 0;
        for (int i = 0; i < count; ++i) {
            if (bar->BarPath[0] && table[i].BarPath[0] && lstrcmpiA(bar->BarPath, table[i].BarPath) == 0) {
                bar->ThemeSaveMark = i + 1;
                // Prevents a second bar with the same file from taking this entry, and the last
                // loop from opening it again. SkinPath stays for the walk below.
                table[i].BarPath[0] = '\0';
                break;
            }
        }
    }

    // Bars are released during the walk, so it starts over after each release; every bar that
    // stays is marked done first, and a bar that survives its release is marked done too.
    for (int guard = 0; guard < BAR_WINDOW_LIST_SIZE * 2; ++guard) {
        CVarnelMenuObject* next = NULL;
        for (HWND window = GetNextBarWindow(NULL); window && !next; window = GetNextBarWindow(window)) {
            CVarnelMenuObject* bar = GetBarFromWindow(window);
            if (bar && bar->ThemeSaveMark != -1)
                next = bar;
        }
        if (!next)
            break;
        if (next->ThemeSaveMark > 0) {
            const char* skin = table[next->ThemeSaveMark - 1].SkinPath;
            next->ThemeSaveMark = -1;
            if (skin[0]) {
                SafeCopy(next->PendingSkinPath, skin);
                next->ReloadSkin(1);
            }
        } else {
            SaveBarWithTheme(next, CurrentThemeFolder);
            // Marked before Release, because the bar may be deleted by it.
            next->ThemeSaveMark = -1;
            next->NoSave = 1;
            ThemeClosing = 1;
            next->Release();
            ThemeClosing = 0;
        }
    }
    // Clears the -1 marks on the bars that stayed.
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        if (CVarnelMenuObject* bar = GetBarFromWindow(window))
            bar->ThemeSaveMark = 0;
    }

    for (int i = 0; i < count; ++i) {
        if (!table[i].BarPath[0] || GetFileAttributesA(table[i].BarPath) == INVALID_FILE_ATTRIBUTES)
            continue;
        CVarnelMenuObject* bar = new CVarnelMenuObject(GetMainWindow());
        bar->LoadTheme(table[i].BarPath, 1, table[i].SkinPath[0] ? table[i].SkinPath : NULL);
        bar->Show(0);
    }
    LoadThemeFile(CurrentThemePath, 1);
    return 1;
}
