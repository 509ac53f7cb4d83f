/*
 * Carries a theme from its file to open bars and back. Loading settles the path, saves and closes
 * the old theme, reads the settings into globals, opens the listed bars and then tells the main
 * window. Saving runs the other way: screenshot, the bars' own files, then a list of the open bars
 * written to a temporary theme file that replaces the real one. Both directions walk the bar
 * windows and share the current theme's globals, with ThemeLoading and ThemeSaving raised while
 * the work runs. The order matters, because a cancelled question must come before anything is
 * closed.
 */
#include "themes/theme_loader.h"

#include "app/app_messages.h"
#include "app/component_hooks.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/tab_order.h"
#include "skin/skin_data.h"
#include "state/global_state.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_file.h"
#include "themes/theme_hookups.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_messages.h"

#include <shlwapi.h>

#include <cstring>
#include <vector>

namespace {

// SendMessage returns after the handler has run, so messages sent one after another are handled in
// that order. Without a main window nothing is sent.
void SendToMain(const char* name, WPARAM wParam, LPARAM lParam)
{
    if (HWND main = GetMainWindow())
        SendMessageA(main, RegisterWindowMessageA(name), wParam, lParam);
}

// With bKeepBars the systray time filtering stays as it was: the old value is put back into the
// new info and the live setting is not touched. Otherwise the file's value is applied at once.
void ReadThemeSettings(const char* path, int bKeepBars)
{
    CThemeInfo info;
    ReadThemeInfo(path, &info);
    // Must be read before the next line overwrites the whole structure.
    int keptFiltering = CurrentThemeInfo.DisableSystrayTimeFiltering;
    CurrentThemeInfo = info;
    ThemeLVVersion = info.LVVersion;
    if (bKeepBars)
        CurrentThemeInfo.DisableSystrayTimeFiltering = keptFiltering;
    else
        SetDisableSystrayTimeFiltering(info.DisableSystrayTimeFiltering);
    ReadThemeLayers(path, LayerVolatileFlags, LayerHiddenFlags);
}

void ReportMissingBar(const char* barPath)
{
    // The fixed text takes about 150 characters, so a path of full MAX_PATH length still fits.
    char text[MAX_PATH + 300];
    SafeFormat(text, sizeof(text),
               "The theme you are loading contains the following bar which cannot be located:\n\n%s\n\n"
               "Please check to see if the bar exists and if so try loading it manually.",
               barPath);
    g_ThemeSeams.ShowMessage(GetMainWindow(), text, "Lunavex - Cannot Find Bar",
                             MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
}

// Opens the bars of [OpenBars] in their order; 1 when one of them is the desktop menu.
int OpenThemeBars(const char* path)
{
    std::vector<CThemeBarEntry> entries(THEME_MAX_OPEN_BARS);
    int count = ReadOpenBarEntries(path, entries.data(), THEME_MAX_OPEN_BARS);
    int hasDesktopMenu = 0;
    for (int i = 0; i < count; ++i) {
        char skinPath[MAX_PATH] = "";
        ResolveThemePath(CurrentThemeFolder, entries[i].SkinPath, skinPath, sizeof(skinPath));
        char barPath[MAX_PATH];
        // A bar that cannot be found is reported and skipped, and the rest still open. The message
        // shows the resolved path when there is one, else the entry as the theme file has it.
        if (!ResolveThemeBarPath(CurrentThemeFolder, entries[i].BarPath, ThemeLVVersion, barPath, sizeof(barPath))) {
            ReportMissingBar(barPath[0] ? barPath : entries[i].BarPath);
            continue;
        }
        // No pointer is kept here; later steps find the bar again by walking the bar windows.
        CVarnelMenuObject* bar = new CVarnelMenuObject(GetMainWindow());
        bar->LoadTheme(barPath, 1, skinPath[0] ? skinPath : NULL);
        bar->Show(1);
        if (strstr(barPath, "desktopmenu.")) {
            bar->SetTitle("Desktop Menu");
            hasDesktopMenu = 1;
        }
    }
    return hasDesktopMenu;
}

// Tells a bar that is invisible by layer, link, setting or hotkey from one that is simply not
// shown. The former still belongs in the theme's list of open bars.
int IsHiddenForAReason(const CVarnelMenuObject* bar)
{
    return bar->HiddenByLayer || bar->LinkedPopupItem || bar->SetAsHidden || bar->bHideBarUntilHotkey;
}

// Null for a bar without a skin or with an empty skin path; the entry's SkinPath then stays empty,
// and loading passes NULL for it.
const char* GetBarSkinPath(const CVarnelMenuObject* bar)
{
    return bar->Skin && bar->Skin->Path[0] ? bar->Skin->Path : NULL;
}

// Works in two passes: the first clears ThemeSaveMark on all bars, the second saves them and marks
// those with an OpenerItem. CollectOpenBarEntries leaves marked bars out of the theme file, so it
// has to run after this.
void SaveThemeBars(const char* themeFolder)
{
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        if (CVarnelMenuObject* bar = GetBarFromWindow(window))
            bar->ThemeSaveMark = 0;
    }
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* bar = GetBarFromWindow(window);
        if (!bar)
            continue;
        SaveBarWithTheme(bar, themeFolder);
        if (bar->OpenerItem)
            bar->ThemeSaveMark = 1;
    }
}

// Entries follow the order of the bar window walk, and loading opens the bars in that same order.
// Marked bars and bars without a file are left out, since there is nothing to reopen them from.
int CollectOpenBarEntries(const char* themeFolder, std::vector<CThemeBarEntry>& entries)
{
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* bar = GetBarFromWindow(window);
        if (!bar || bar->ThemeSaveMark || !bar->BarPath[0])
            continue;
        if (!IsWindowVisible(window) && !IsHiddenForAReason(bar))
            continue;
        // The loader reads no more than this number either, so further entries would be lost.
        if (static_cast<int>(entries.size()) >= THEME_MAX_OPEN_BARS)
            break;
        CThemeBarEntry entry = {};
        MakeThemeRelativePath(themeFolder, bar->BarPath, entry.BarPath, sizeof(entry.BarPath));
        if (const char* skin = GetBarSkinPath(bar))
            MakeThemeRelativePath(themeFolder, skin, entry.SkinPath, sizeof(entry.SkinPath));
        entries.push_back(entry);
    }
    // The marks serve a single save, so they are cleared once the list is built.
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        if (CVarnelMenuObject* bar = GetBarFromWindow(window))
            bar->ThemeSaveMark = 0;
    }
    return static_cast<int>(entries.size());
}

// Taken before the bars are saved, because a save that copies the skin clears ForeignSkin and the
// bar could no longer be told apart afterwards.
std::vector<CVarnelMenuObject*> BarsWithForeignSkins()
{
    std::vector<CVarnelMenuObject*> bars;
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* bar = GetBarFromWindow(window);
        if (bar && bar->ForeignSkin)
            bars.push_back(bar);
    }
    return bars;
}

// The pointers were collected before the save, so IsLiveBar has to be asked before a bar is
// touched. A live bar whose ForeignSkin is now clear had its skin copied.
int AnyForeignSkinCopied(const std::vector<CVarnelMenuObject*>& bars)
{
    for (CVarnelMenuObject* bar : bars)
        if (IsLiveBar(bar) && !bar->ForeignSkin)
            return 1;
    return 0;
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything.
int AnyBar(int (*test)(const CVarnelMenuObject*))
{
    for (HWND window = GetNextBarWindow(NULL); window; window = GetNextBarWindow(window)) {
        CVarnelMenuObject* bar = GetBarFromWindow(window);
        if (bar && test(bar))
            return 1;
    }
    return 0;
}

} // namespace

void SaveBarWithTheme(CVarnelMenuObject* bar, const char* themeFolder)
{
    if (bar->BarPath[0]) {
        // A bar file that lies outside the theme's and the program's folders is not ours to
        // write, whatever the theme file says.
        if (!IsThemeWritablePath(bar->BarPath, themeFolder))
            return;
        // Handled before Modified is read, so a change the bar notices during this message still
        // leads to a full save.
        bar->ProcessUserMessage(RegisterWindowMessageA(BARSTR_THEMECLOSINGCHECKMODIFIED), 0, 0);
        if (bar->Modified)
            bar->Save(bar->BarPath);
        else {
            bar->SavePosition();
            bar->SaveScreenshot(1);
        }
    } else if (!bar->OpenerItem) {
        // A bar without a file and without an OpenerItem is saved with no path given; one that has
        // an OpenerItem is skipped.
        bar->Save(NULL);
    }
}

CVarnelMenuObject* CreateDefaultDesktopMenu()
{
    CVarnelMenuObject* bar = new CVarnelMenuObject(GetMainWindow());
    // There is no file behind this bar yet, so it must count as modified for SaveBarWithTheme to
    // write it whole.
    bar->Modified = 1;
    bar->ForeignSkin = 0;
    bar->DisplayVertically = 1;
    bar->WidthResizableWhenVertical2 = 0;
    bar->SetTitle("Desktop Menu");
    char skin[MAX_PATH];
    GetModuleDirectory(skin, sizeof(skin));
    SafeAppend(skin, "Skins\\Dream Popup\\dreammenu.lvskin");
    SafeCopy(bar->PendingSkinPath, skin);
    bar->ReloadSkin(0);
    // The title is shown only when the skin loaded and brings a title font, so this has to follow
    // ReloadSkin.
    if (bar->Skin && bar->Skin->TitleFont.hFont)
        bar->ShowTitle = 1;
    char type[] = "Default";
    bar->AddSection(type, -1, 0);
    if (CVarnelMenuSection* section = bar->Sections[0]) {
        char clock[] = "Clock";
        section->AddItem(clock, -1, 0);
        section->AddItem(clock, -1, 0);
    }
    // Names the file a later save will write; nothing is written here.
    SafeCopy(bar->BarPath, AppFolderForBars);
    SafeAppend(bar->BarPath, "DesktopMenu.lvbar");
    bar->LayoutDirty = 1;
    bar->UpdatePos();
    bar->Show(0);
    return bar;
}

int LoadThemeFile(const char* path, int bKeepBars)
{
    char themePath[MAX_PATH];
    // Works on a copy, because path may point into a global that the steps below change, and the
    // dialog needs a buffer to write to.
    SafeCopy(themePath, path ? path : "");
    // Compares addresses, not text: when the caller passes LastRequestedTheme itself, the buffer
    // must not be copied onto itself.
    if (themePath[0] && path != LastRequestedTheme)
        SafeCopy(LastRequestedTheme, themePath);
    if (!bKeepBars && !SaveTheme())
        return 0; // the user cancelled: the current theme stays as it is
    if (!themePath[0] && (!g_ThemeSeams.AskThemePath(0, themePath, sizeof(themePath)) || !themePath[0]))
        return 0;
    char canonical[MAX_PATH];
    // Resolves dot parts, so "C:\Themes\A\..\B\b.lvtheme" becomes "C:\Themes\B\b.lvtheme". On
    // failure the path stays as given.
    if (PathCanonicalizeA(canonical, themePath))
        SafeCopy(themePath, canonical);
    // Closing waits until a path is known, so cancelling the open dialog leaves the current theme
    // open.
    if (!bKeepBars && !CloseTheme())
        return 0;
    ResetThemeState();
    SetCurrentThemePath(themePath);
    // Has to come before OpenThemeBars, which passes the ThemeLVVersion read here to
    // ResolveThemeBarPath.
    ReadThemeSettings(themePath, bKeepBars);

    // A change of style ends here: taskbar, popup settings and open bars stay as they are, and no
    // loading messages go out.
    if (bKeepBars) {
        ForegroundBarsInTabOrder();
        ThemeLoading = 0;
        ThemeModified = 0;
        return 1;
    }
    SetTaskbarHidden(ReadThemeHideTaskbar(themePath), 0);
    ThemeLoading = 1;
    if (!OpenThemeBars(themePath))
        CreateDefaultDesktopMenu();
    LoadDesktopPopupSettings(themePath);
    SendToMain(BARSTR_THEMELOADINGALMOSTDONE, 0, 0);
    SendToMain(THEMESTR_LOADINGDONE, 0, 0);
    ForegroundBarsInTabOrder();
    SendToMain(LVSTR_THEMESTATUS, 1, 0);
    ThemeLoading = 0;
    // Cleared last, so changes flagged while the bars were opening do not count as the user's.
    ThemeModified = 0;
    RequestHiddenTaskbarUpdate();
    CloseUnassociatedBars(0);
    CloseThreadDialogs(0);
    SendToMain(LVSTR_UPDATEVXSKINRUNNING, 1, 1);
    UpdateSkinImporter();
    if (HWND main = GetMainWindow()) {
        // Posted rather than sent, so these are handled after this function has returned to the
        // message loop.
        PostMessageA(main, WM_AFTERTHEMELOAD, 0, 0);
        PostMessageA(main, WM_TRIMWORKINGSET, 0, 0);
        PostMessageA(main, WM_TRIMWORKINGSET, 0, 0);
    }
    return 1;
}

int SaveThemeFile(const char* path, int bForceShot, int bSkipBars)
{
    char themePath[MAX_PATH];
    SafeCopy(themePath, path ? path : "");
    if (!themePath[0] && (!g_ThemeSeams.AskThemePath(1, themePath, sizeof(themePath)) || !themePath[0]))
        return 0;
    ThemeLVVersion = THEME_FILE_VERSION;
    // Stays set until the reset near the end. A return added in between would leave it on.
    ThemeSaving = 1;
    // Bars showing another theme's skin have it copied in by their own save; the note comes once
    // the bars are saved, and only when a copy was made.
    std::vector<CVarnelMenuObject*> foreign = BarsWithForeignSkins();
    char canonical[MAX_PATH];
    if (PathCanonicalizeA(canonical, themePath))
        SafeCopy(themePath, canonical);
    char folder[MAX_PATH];
    GetParentFolder(folder, themePath, 1);

    char screenshot[MAX_PATH];
    // Modified and UserMoved are read before SaveThemeBars runs, so the test sees the bars as they
    // were before saving. A missing screenshot file is reason enough to take one.
    if (bForceShot || AnyBar([](const CVarnelMenuObject* bar) { return bar->Modified || bar->UserMoved ? 1 : 0; }) ||
        (GetThemeScreenshotPath(themePath, screenshot, sizeof(screenshot)) && !FileExists(screenshot)))
        SaveThemeScreenshotFile(themePath, CurrentThemeInfo.ScreenshotType);

    if (!bSkipBars)
        SaveThemeBars(folder);
    if (AnyForeignSkinCopied(foreign)) {
        g_ThemeSeams.ShowMessage(GetMainWindow(),
                                 "Note: One or more bars in the theme you are saving are set to display skins that "
                                 "belong to other themes.\n\nTo ensure that all files related to your theme stay in "
                                 "your theme's folder, the skin(s) have been copied to the \"Skins\\Imports\\\" "
                                 "folder in your theme's folder.\n",
                                 "Lunavex - Saving Theme", MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
    }

    std::vector<CThemeBarEntry> entries;
    CollectOpenBarEntries(folder, entries);

    CThemeFileWriter writer(themePath);
    int written = writer.IsReady();
    if (written) {
        // Edits a local copy, so the live filtering value reaches the file without changing
        // CurrentThemeInfo.
        CThemeInfo info = CurrentThemeInfo;
        info.DisableSystrayTimeFiltering = GetDisableSystrayTimeFiltering();
        WriteThemeInfo(writer.GetTempPath(), &info);
        WriteOpenBarEntries(writer.GetTempPath(), entries.data(), static_cast<int>(entries.size()));
        WriteThemeOptions(writer.GetTempPath(), IsTaskbarHiddenByTheme(), LayerVolatileFlags, LayerHiddenFlags);
        // Into the copy too, so that the theme file is replaced once and never half written.
        SaveDesktopPopupSettings(writer.GetTempPath());
        written = writer.Commit();
    }
    ThemeSaving = 0;
    // After a failed write the theme keeps its old path and its modified flag, although the bars
    // may already have been saved.
    if (!written)
        return 0;
    SetCurrentThemePath(themePath);
    ThemeModified = 0;
    return 1;
}
