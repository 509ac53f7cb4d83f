/*
 * Packs the current theme's folder into an archive that installs several styles at once. The
 * command checks the folder, saves the theme, lets the user tick theme files and skin folders,
 * asks for a target path, writes the archive and opens a window with its path and size. A choice
 * structure on the command's stack links these steps: the dialog fills it with the unticked names,
 * and the writer turns them into paths to exclude. Message box, save dialog and link opening go
 * through replaceable function pointers. Each step can end the command, and the steps before the
 * archive is written leave no package behind.
 */
#include "themes/theme_package.h"

#include "app/app_services.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "support/dialog_helpers.h"
#include "support/file_dialogs.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/package_zip.h"
#include "themes/theme_lifecycle.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

const char ThemeUploadAddress[] = "https://lunavex.example/themes/upload";

namespace {

const char NoCheckWarning[] =
    "You cannot package a theme as an expansion pack without including at least one theme file and one skin "
    "folder!\n\nPlease place a check next to the theme files and skin folders for the styles which you want to "
    "include in this package.";
// Goes into the archive as the content of PACKAGE_MARKER_FILE, without the closing zero.
const char MarkerText[] = "[Settings]\r\nIsExpansionPack=1\r\n";

// Set when the completed window is initialised and cleared when that same window is destroyed.
HWND PackCompletedWindow;

// MessageBoxA has the Windows calling convention, so this wrapper is what fits the plain function
// pointer in the seams.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

// The filter is a list of zero-separated strings that ends with two zeros; the second one is the
// literal's own terminator.
int AskWithSaveDialog(HWND owner, char* path, size_t pathSize)
{
    return ShowSaveFileDialog(owner, path, pathSize, "Save Theme Package As...",
                              "Lunavex Theme Package (*.lvpack)\0*.lvpack\0", NULL, 0);
}

void OpenWithShell(const char* address) { ShellExecuteA(NULL, NULL, address, NULL, NULL, SW_SHOWNORMAL); }

// Falls back to the module of the running executable when no instance has been set.
HINSTANCE ResourceInstance() { return GetAppInstance() ? GetAppInstance() : GetModuleHandleA(NULL); }

// ImageList_AddIcon copies the icon, so the loaded one is destroyed here. The returned list
// belongs to the caller until a list view takes it, and may be null.
HIMAGELIST MakeIconList(int icon)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 1, 3);
    HICON loaded = (HICON)LoadImageA(ResourceInstance(), MAKEINTRESOURCEA(icon), IMAGE_ICON, 16, 16, 0);
    if (images && loaded)
        ImageList_AddIcon(images, loaded);
    if (loaded)
        DestroyIcon(loaded);
    return images;
}

// Setting a null list hands back the previous one, which is then detached and can be destroyed
// without the control still using it. Both ways of closing the choice dialog call this first.
void DropIconLists(HWND dialog)
{
    for (int id : {IDC_PACK_THEME_FILES, IDC_PACK_SKIN_FOLDERS}) {
        HIMAGELIST images = ListView_SetImageList(GetDlgItem(dialog, id), NULL, LVSIL_SMALL);
        if (images)
            ImageList_Destroy(images);
    }
}

// The state image number sits in bits 12 to 15: 1 is an empty box and 2 a ticked one, so 0x1000
// gives 1 (unchecked) and 0x2000 gives 2 (checked).
bool IsChecked(HWND list, int item) { return (ListView_GetItemState(list, item, LVIS_STATEIMAGEMASK) >> 12) != 1; }

int CountChecked(HWND list)
{
    int checked = 0;
    for (int i = 0, count = ListView_GetItemCount(list); i < count; ++i)
        checked += IsChecked(list, i) ? 1 : 0;
    return checked;
}

// Empties the vector first, so calling it again does not add names twice. An item without text is
// skipped, as no path could be built from it.
void CollectUnchecked(HWND list, std::vector<std::string>* names)
{
    names->clear();
    for (int i = 0, count = ListView_GetItemCount(list); i < count; ++i) {
        char name[500] = "";
        ListView_GetItemText(list, i, 0, name, sizeof(name));
        if (name[0] && !IsChecked(list, i))
            names->push_back(name);
    }
}

void InitChoiceDialog(HWND dialog, CExpansionPackChoice* choice)
{
    // The dialog keeps the caller's pointer, so the structure has to outlive it. The modal call in
    // PackThemeAsExpansionPack sees to that.
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)choice);
    DlgSetText(dialog, IDC_PACK_FOLDER, choice->ThemeFolder);
    const struct {
        int Id, Icon;
        const char* Column;
    } lists[] = {{IDC_PACK_THEME_FILES, IDI_THEME_FILE, "Theme Files"}, {IDC_PACK_SKIN_FOLDERS, IDI_SKIN_FOLDER, "Skin Folders"}};
    // The checkbox style and the column are set up before any row is inserted. Each list has one
    // icon, which is why the rows use image 0.
    for (const auto& entry : lists) {
        HWND list = GetDlgItem(dialog, entry.Id);
        ListView_SetImageList(list, MakeIconList(entry.Icon), LVSIL_SMALL);
        ListView_SetExtendedListViewStyleEx(list, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
        ListViewInsertColumn(list, 0, entry.Column, 200, 0, 0);
    }
    ListFolderEntries(GetDlgItem(dialog, IDC_PACK_THEME_FILES), choice->ThemeFolder, NULL, ".lvtheme", 0);
    ListFolderEntries(GetDlgItem(dialog, IDC_PACK_SKIN_FOLDERS), choice->ThemeFolder, "Skins\\", NULL, 0);
}

void OnPackageTheme(HWND dialog)
{
    CExpansionPackChoice* choice = (CExpansionPackChoice*)GetWindowLongPtrA(dialog, DWLP_USER);
    HWND themes = GetDlgItem(dialog, IDC_PACK_THEME_FILES), skins = GetDlgItem(dialog, IDC_PACK_SKIN_FOLDERS);
    // At least one tick is needed in both lists. Otherwise the dialog stays open after the
    // warning, with the user's ticks untouched.
    if (!CountChecked(themes) || !CountChecked(skins)) {
        g_ThemePackageSeams.ShowMessage(dialog, NoCheckWarning, PACKAGE_MESSAGE_CAPTION, MB_ICONEXCLAMATION);
        return;
    }
    if (choice) {
        // The unticked names are kept because packing takes the whole folder and subtracts them.
        CollectUnchecked(themes, &choice->UncheckedThemes);
        CollectUnchecked(skins, &choice->UncheckedSkins);
    }
    DropIconLists(dialog);
    EndDialog(dialog, 1);
}

// Copies the template with its "%s" places filled in order; every other character as it is.
void FillTemplate(char* out, size_t outSize, const char* format, const char* const* values, int count)
{
    if (!out || !outSize)
        return;
    // SafeAppend adds to existing text, so the buffer must start as an empty string.
    out[0] = 0;
    int next = 0;
    for (const char* c = format; c && *c; ++c) {
        char single[2] = {*c, 0};
        // Values are appended, not used as a format, so a percent sign in a path does no harm.
        // With two values, "%s (%s)" becomes "path (size)", and a third "%s" would be copied as it
        // stands.
        if (c[0] == '%' && c[1] == 's' && next < count) {
            SafeAppend(out, outSize, values[next++]);
            ++c;
        } else if (!SafeAppend(out, outSize, single))
            return;
    }
}

// Ignores case, and an empty folder matches nothing. The caller ends the folder with a backslash
// so that only whole folder names match.
bool StartsWithFolder(const char* path, const char* folder)
{
    const size_t length = strlen(folder);
    return length && strlen(path) >= length && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, (int)length,
                                                              folder, (int)length) == CSTR_EQUAL;
}

bool IsDriveOrShareRoot(const char* folder)
{
    const size_t length = strlen(folder);
    if (length <= 3)
        return true; // "C:", "C:\" or too short to be a folder below a root
    // For "\\server\share", share points at the backslash before "share" and no other follows, so
    // it is a root. "\\server\share\Blue" has one more and is not. "\\server" alone counts as a
    // root too.
    if (folder[0] == '\\' && folder[1] == '\\') {
        const char* share = strchr(folder + 2, '\\');
        return !share || !strchr(share + 1, '\\') || !share[1];
    }
    return false;
}

// RDW_UPDATENOW paints the window and its controls before the call returns, without waiting for
// the message loop, so it is complete when the packing starts. If the window cannot be created,
// the pointer stays null and packing goes on without it.
void ShowProgressWindow(HWND* progress)
{
    *progress = CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(IDD_PACK_PROGRESS), GetMainWindow(),
                                   PackProgressDlgProc, 0);
    if (!*progress)
        return;
    ShowWindow(*progress, SW_SHOW);
    SetWindowPos(*progress, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(*progress, NULL, NULL,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
}

int WritePackage(const char* packagePath, const char* themeFolder, const char* rootFolder,
                 const CExpansionPackChoice& choice)
{
    std::vector<std::string> excluded;
    char path[MAX_PATH];
    // An unticked theme loses two files: for "Blue" these are "Blue.lvtheme" and its screenshot
    // "Blue_ss.bmp".
    for (const std::string& name : choice.UncheckedThemes) {
        for (const char* format : {"%s%s.lvtheme", "%s%s_ss.bmp"})
            if (SafeFormat(path, sizeof(path), format, choice.ThemeFolder, name.c_str()))
                excluded.push_back(path);
    }
    for (const std::string& name : choice.UncheckedSkins)
        if (SafeFormat(path, sizeof(path), "%sSkins\\%s", choice.ThemeFolder, name.c_str()))
            excluded.push_back(path);
    // The pointers are taken only once the string vector is complete. Growing it moves the
    // strings, and pointers taken earlier could then dangle.
    std::vector<const char*> excludedPaths;
    for (const std::string& entry : excluded)
        excludedPaths.push_back(entry.c_str());
    char markerPath[MAX_PATH];
    SafeFormat(markerPath, sizeof(markerPath), "%s%s", choice.ThemeFolder, PACKAGE_MARKER_FILE);
    // The size leaves out the literal's terminating zero. The structure points at markerPath,
    // which therefore has to live until the zip call is done.
    const CPackageMemoryFile marker = {markerPath, MarkerText, sizeof(MarkerText) - 1};
    char error[MAX_PATH * 2] = "";
    const CPackageContent content = {excludedPaths.data(), (int)excludedPaths.size(), &marker, 1, error, sizeof(error)};
    const char* names[] = {themeFolder};

    HWND progress = NULL;
    ShowProgressWindow(&progress);
    const int packed = ZipFolderForPackage(packagePath, 1, names, rootFolder, &content);
    // The progress window is topmost, so it goes away before an error message is shown that it
    // could cover.
    if (progress)
        DestroyWindow(progress);
    if (!packed) {
        char text[MAX_PATH * 3];
        // Uses the reason the zip code left in the buffer, or a general sentence when it left
        // none.
        SafeFormat(text, sizeof(text), "The theme could not be packed.\n\n%s",
                   error[0] ? error : "The package could not be written.");
        g_ThemePackageSeams.ShowMessage(GetMainWindow(), text, PACKAGE_MESSAGE_CAPTION, MB_ICONEXCLAMATION);
    }
    return packed;
}

// The current theme's folder with and without its backslash, and the folder above it. 0 with a
// message for a folder that cannot be packed; 0 silently without a theme.
int GetPackFolders(CExpansionPackChoice* choice, char* themeFolder, char* rootFolder)
{
    // For "C:\Themes\Blue\Blue.lvtheme" the choice gets "C:\Themes\Blue\", themeFolder
    // "C:\Themes\Blue" and rootFolder "C:\Themes".
    const char* themePath = GetCurrentThemePath();
    if (!themePath || !themePath[0] || !GetParentFolder(choice->ThemeFolder, themePath, 1) || !choice->ThemeFolder[0] ||
        !GetParentFolder(themeFolder, MAX_PATH, themePath, 0))
        return 0;
    // A drive's root has no parent here; CheckPackableThemeFolder refuses it by name.
    return CheckPackableThemeFolder(themeFolder, GetAppFolder()) && GetParentFolder(rootFolder, MAX_PATH, themeFolder, 0);
}

} // namespace

// Has to match the defaults in ResetThemePackageSeams, which puts the same three functions back.
ThemePackageSeams g_ThemePackageSeams = {ShowMessageBox, AskWithSaveDialog, OpenWithShell};

void ResetThemePackageSeams() { g_ThemePackageSeams = {ShowMessageBox, AskWithSaveDialog, OpenWithShell}; }

int ListFolderEntries(HWND list, const char* folder, const char* subFolder, const char* extension, int image)
{
    char pattern[MAX_PATH];
    SafeFormat(pattern, sizeof(pattern), "%s%s", folder ? folder : "", subFolder ? subFolder : "");
    // Accepts a folder with or without its closing backslash: "C:\Themes\Blue\" with "Skins\" is
    // searched as "C:\Themes\Blue\Skins\*.*". A null part counts as empty.
    const size_t length = strlen(pattern);
    if (length && pattern[length - 1] != '\\')
        SafeAppend(pattern, "\\");
    if (!SafeAppend(pattern, "*.*"))
        return 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // These two entries stand for the folder itself and its parent; without the test they
        // would be listed as skin folders.
        if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, ".."))
            continue;
        const bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        char name[MAX_PATH];
        SafeCopy(name, found.cFileName);
        if (extension) {
            // The last dot decides and case is ignored, so "Blue.v2.LVTHEME" is listed as
            // "Blue.v2". A folder with a matching name is left out.
            char* dot = strrchr(name, '.');
            if (folderEntry || !dot || lstrcmpiA(dot, extension) != 0)
                continue;
            *dot = 0;
        } else if (!folderEntry)
            continue;
        ListViewInsertItem(list, name, 0, image, 0, -1);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return 0;
}

int CheckPackableThemeFolder(const char* themeFolder, const char* programFolder)
{
    char text[MAX_PATH * 2];
    // Runs first, so a null folder never reaches the formatting below.
    if (!themeFolder || IsDriveOrShareRoot(themeFolder)) {
        SafeFormat(text, sizeof(text), "The theme cannot be packed: its folder is the root of a drive.\n\n%s",
                   themeFolder ? themeFolder : "");
        g_ThemePackageSeams.ShowMessage(GetMainWindow(), text, PACKAGE_MESSAGE_CAPTION, MB_ICONEXCLAMATION);
        return 0;
    }
    char withSlash[MAX_PATH];
    // With the backslash, "C:\Lun" is not taken for a parent of "C:\Lunavex\", while "C:\Lunavex"
    // is still recognised as the program's own folder. That last case needs programFolder to end
    // with a backslash. A null programFolder skips the test.
    SafeFormat(withSlash, sizeof(withSlash), "%s\\", themeFolder);
    if (programFolder && StartsWithFolder(programFolder, withSlash)) {
        SafeFormat(text, sizeof(text),
                   "The theme cannot be packed: its folder is the program's folder or holds it.\n\n%s\n\n"
                   "Only a theme in a folder of its own can be packed.",
                   themeFolder);
        g_ThemePackageSeams.ShowMessage(GetMainWindow(), text, PACKAGE_MESSAGE_CAPTION, MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

void FormatPackageSize(unsigned long long size, char* out, size_t outSize)
{
    // A remainder of a single byte is dropped: 1024 and 1025 bytes give 1, 1026 gives 2.
    unsigned long long kilobytes = size / 1024 + (size % 1024 > 1 ? 1 : 0);
    SafeFormat(out, outSize, "%i Kb", (int)kilobytes);
}

int PackThemeAsExpansionPack()
{
    CExpansionPackChoice choice;
    char themeFolder[MAX_PATH], rootFolder[MAX_PATH];
    // A theme that cannot be packed is refused before it is saved or anything is asked.
    if (GetCurrentThemePath()[0] && !GetPackFolders(&choice, themeFolder, rootFolder))
        return 0;
    if (!SaveTheme())
        return 0; // the user cancelled the save: the theme on disk is not what they see
    // Computed again after the save, which may have given the theme its first path or a different
    // one.
    if (!GetPackFolders(&choice, themeFolder, rootFolder))
        return 0;

    // The dialog returns 1 only from OnPackageTheme; cancelling gives 0, and a dialog that could
    // not be created gives another value, so both stop here.
    if (DialogBoxParamA(ResourceInstance(), MAKEINTRESOURCEA(IDD_EXPANSION_PACK), GetMainWindow(),
                        ExpansionPackDlgProc, (LPARAM)&choice) != 1)
        return 0;
    char packagePath[MAX_PATH];
    // The save dialog starts in the theme's folder with a wildcard as the proposed name, and the
    // chosen path replaces it in the same buffer.
    SafeFormat(packagePath, sizeof(packagePath), "%s*.lvpack", choice.ThemeFolder);
    if (!g_ThemePackageSeams.AskPackagePath(GetMainWindow(), packagePath, sizeof(packagePath)) || !packagePath[0])
        return 0;
    if (!WritePackage(packagePath, themeFolder, rootFolder, choice))
        return 0;
    HWND completed = ShowPackCompletedWindow(packagePath);
    if (completed)
        SetForegroundWindow(completed);
    return 1;
}

INT_PTR CALLBACK ExpansionPackDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Without a choice structure there is no folder to list, so the dialog closes with the
        // cancel result.
        if (!lParam) {
            EndDialog(dialog, 0);
            return 0;
        }
        InitChoiceDialog(dialog, (CExpansionPackChoice*)lParam);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            OnPackageTheme(dialog);
        else if (LOWORD(wParam) == IDCANCEL) {
            // The image lists are released here as well, since this way out does not pass through
            // OnPackageTheme.
            DropIconLists(dialog);
            EndDialog(dialog, 0);
        }
        return 1;
    }
    return 0;
}

// Handles nothing itself and leaves all messages to the default dialog processing.
INT_PTR CALLBACK PackProgressDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The path is read during WM_INITDIALOG, which arrives before CreateDialogParamA returns, so the
// caller's buffer need not outlive this call.
HWND ShowPackCompletedWindow(const char* packagePath)
{
    HWND window = CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(IDD_PACK_COMPLETED), NULL,
                                     PackCompletedDlgProc, (LPARAM)packagePath);
    if (window)
        ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

HWND GetPackCompletedWindow() { return PackCompletedWindow; }

INT_PTR CALLBACK PackCompletedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG: {
        const char* path = (const char*)lParam;
        if (!path) {
            DestroyWindow(dialog);
            return 0;
        }
        // A second completed window takes this place while the first may still be open.
        PackCompletedWindow = dialog;
        // This text remains when the package cannot be opened or its size cannot be read.
        char size[32] = "0 Kb";
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            LARGE_INTEGER bytes;
            if (GetFileSizeEx(file, &bytes))
                FormatPackageSize((unsigned long long)bytes.QuadPart, size, sizeof(size));
            CloseHandle(file);
        }
        // The static's own text is the template; a long path must not overflow it.
        char format[512], text[1024];
        DlgGetText(dialog, IDC_PACK_COMPLETED_TEXT, format);
        // The order matters: the first "%s" in the control's text gets the path, the second the
        // size.
        const char* values[] = {path, size};
        FillTemplate(text, sizeof(text), format, values, 2);
        DlgSetText(dialog, IDC_PACK_COMPLETED_TEXT, text);
        return 1;
    }
    // GetKeyState returns a negative value while the key is down, which is how Escape is told from
    // a click on the upload button.
    case WM_COMMAND:
        // The upload button has the id Escape sends: Escape closes the window like OK instead of
        // opening the page.
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDC_PACK_UPLOAD && GetKeyState(VK_ESCAPE) < 0))
            DestroyWindow(dialog);
        else if (LOWORD(wParam) == IDC_PACK_UPLOAD)
            g_ThemePackageSeams.OpenAddress(ThemeUploadAddress);
        return 1;
    case WM_CLOSE:
        // The window is modeless, so it is closed with DestroyWindow; EndDialog is for modal
        // dialogs.
        DestroyWindow(dialog);
        return 1;
    case WM_DESTROY:
        // Compared first, so that closing an older window does not clear the handle of a newer
        // one.
        if (PackCompletedWindow == dialog)
            PackCompletedWindow = NULL;
        return 0;
    }
    return 0;
}
