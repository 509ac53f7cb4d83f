/*
 * Runs the dialogs that edit the loaded theme's description and those that ask for a name to save
 * under. The description window writes straight into CurrentThemeInfo, while the two save dialogs
 * pass their text to SaveThemeAsCopy or SaveThemeAsAlternateStyle and stay open as long as the
 * result is 0. The template prompt saves nothing and only hands a name back to its caller. All
 * three name prompts rely on CheckThemeName, so a name goes into a path only after it has passed
 * as a single path component.
 */
#include "themes/theme_dialogs.h"

#include "app/app_services.h"
#include "resources/resource.h"
#include "state/global_state.h"
#include "support/dialog_helpers.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "themes/theme_file.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>

namespace {

const char kSaveAsCaption[] = "Lunavex - Save Theme As...";
const char kAltStyleCaption[] = "Lunavex - Save as an Alt Style";
const char kTemplateCaption[] = "Lunavex - Save As Template";
// Sits beside the theme's folder while SaveThemeAsCopy works. Two failure messages there spell the
// name out, so they have to change with it.
const char kTempFolderName[] = "LV-TempFolderForSaveAs!~~";
const char kTitleProperty[] = "szNewTitle";

HWND g_description = NULL;
HICON g_infoIcon = NULL;

struct DescriptionField {
    int id;
    char* field;
    size_t size;
};

// The entries point into CurrentThemeInfo itself, so writing through them changes the loaded
// theme. out needs room for seven; a new row means changing the returned count and the array in
// ThemeDescriptionDlgProc as well.
int DescriptionFields(DescriptionField* out)
{
    CThemeInfo& info = CurrentThemeInfo;
    DescriptionField fields[] = {
        {IDC_INFO_NAME, info.Name, sizeof(info.Name)},          {IDC_INFO_VERSION, info.Version, sizeof(info.Version)},
        {IDC_INFO_AUTHOR, info.Author, sizeof(info.Author)},    {IDC_INFO_COMPANY, info.Company, sizeof(info.Company)},
        {IDC_INFO_EMAIL, info.Email, sizeof(info.Email)},       {IDC_INFO_WEBSITE, info.Website, sizeof(info.Website)},
        {IDC_INFO_NOTES, info.Notes, sizeof(info.Notes)},
    };
    memcpy(out, fields, sizeof(fields));
    return 7;
}

// Returns 0 in every case, so that a save function can return the refusal directly and its dialog
// stays open.
int Refuse(HWND dialog, int editId, const char* text, const char* caption)
{
    g_ThemeSeams.ShowMessage(dialog, text, caption, MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, editId));
    return 0;
}

// The message for a refused name, in the words of each prompt; null when the name is fine.
struct NameMessages {
    const char* empty;
    const char* forbidden;
    const char* tooLong;
};

const char* NameMessage(ThemeNameProblem problem, const NameMessages& words)
{
    switch (problem) {
    case THEME_NAME_OK:
        return NULL;
    case THEME_NAME_EMPTY:
        return words.empty;
    case THEME_NAME_FORBIDDEN_CHARACTER:
        return words.forbidden;
    case THEME_NAME_TOO_LONG:
        return words.tooLong;
    case THEME_NAME_DEVICE:
        break;
    }
    return "This name is reserved by Windows for a device; please choose another name.";
}

void RefreshDesktopIcons()
{
    // Each window is looked for only inside the one before; if one is absent, nothing is posted.
    // Posting instead of sending keeps the caller from waiting on the shell.
    HWND progman = FindWindowA("Progman", "Program Manager");
    HWND view = progman ? FindWindowExA(progman, NULL, "SHELLDLL_DefView", NULL) : NULL;
    HWND list = view ? FindWindowExA(view, NULL, "SysListView32", NULL) : NULL;
    if (list) {
        PostMessageA(list, WM_KEYDOWN, VK_F5, 0x3F0001);
        PostMessageA(list, WM_KEYUP, VK_F5, (LPARAM)0xC03F0001);
    }
}

// The destination comes before the source; a delete passes NULL for it. Callers take a zero result
// as failure.
int ShellStep(const char* destination, const char* source, UINT operation, FILEOP_FLAGS flags)
{
    return ShellFileOperation(destination, source, operation, flags);
}

} // namespace

// The name becomes a folder or file name, so it must be one path component without separators or
// wildcards. The first problem found is the one reported, and a name of exactly
// THEME_NAME_MAX_LENGTH characters passes the length test.
ThemeNameProblem CheckThemeName(const char* name)
{
    if (!name || !name[0])
        return THEME_NAME_EMPTY;
    if (strpbrk(name, "\\/:*?\"<>|"))
        return THEME_NAME_FORBIDDEN_CHARACTER;
    if (strlen(name) > THEME_NAME_MAX_LENGTH)
        return THEME_NAME_TOO_LONG;
    if (IsReservedDeviceName(name))
        return THEME_NAME_DEVICE;
    return THEME_NAME_OK;
}

int ShowThemeDescription()
{
    // A second request brings the open window forward, so that two windows do not edit the same
    // fields.
    if (g_description && IsWindow(g_description)) {
        SetForegroundWindow(g_description);
        return 1;
    }
    g_description = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_THEME_DESCRIPTION), NULL,
                                       ThemeDescriptionDlgProc, 0);
    if (g_description) {
        ShowWindow(g_description, SW_SHOWNORMAL);
        SetForegroundWindow(g_description);
    }
    return 1;
}

HWND GetThemeDescriptionWindow()
{
    return g_description;
}

INT_PTR CALLBACK ThemeDescriptionDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    TrackActiveDialog(window, message, wParam);
    DescriptionField fields[7];
    int count = DescriptionFields(fields);
    switch (message) {
    case WM_INITDIALOG:
        if (!g_infoIcon)
            g_infoIcon = LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_THEME_INFO));
        SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)g_infoIcon);
        SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)g_infoIcon);
        for (int i = 0; i < count; ++i)
            DlgSetText(window, fields[i].id, fields[i].field);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_UPDATE) {
            for (int i = 0; i < count; ++i) {
                if (fields[i].id != LOWORD(wParam))
                    continue;
                char text[THEME_NOTES_SIZE];
                // The read is limited to the field's own size, so text must be as large as the
                // largest field. Filling the boxes in WM_INITDIALOG can raise EN_UPDATE too, and
                // the comparison below keeps that from marking the theme as modified.
                DlgGetText(window, fields[i].id, text, fields[i].size);
                // A change of letter case alone is a change too.
                if (strcmp(text, fields[i].field)) {
                    SafeCopy(fields[i].field, fields[i].size, text);
                    ThemeModified = 1;
                }
            }
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            g_description = NULL;
            DestroyWindow(window);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (g_description == window)
            g_description = NULL;
        return FALSE;
    }
    return FALSE;
}

// Copies the folder to a backup, saves the changed theme into the original folder, moves that
// folder to the new name, and moves the backup to the old one. So the new folder holds the changes
// and the old one the theme as it was on disk. Returns 0 when refused before any work, 1 when all
// steps succeeded and -1 otherwise.
int SaveThemeAsCopy(HWND owner, const char* name)
{
    static const NameMessages words = {
        "Please enter a new folder name to save your theme to",
        "The theme's name cannot contain the characters:\n\\ / : * ? \" < > |",
        "Please enter a name for your theme less than 255 characters",
    };
    if (const char* problem = NameMessage(CheckThemeName(name), words))
        return Refuse(owner, IDC_SAVEAS_NAME, problem, kSaveAsCaption);
    if (!_stricmp(name, CurrentThemeInfo.Name))
        return Refuse(owner, IDC_SAVEAS_NAME, "Please enter a unique name for your new theme", kSaveAsCaption);

    char current[MAX_PATH], fileName[MAX_PATH], folder[MAX_PATH], parent[MAX_PATH];
    SafeCopy(current, GetCurrentThemePath());
    if (!current[0] || !GetParentFolder(folder, current, 0) || !GetLastPathComponent(fileName, current) ||
        !GetParentFolder(parent, folder, 1))
        return Refuse(owner, IDC_SAVEAS_NAME, "There is no theme loaded to save as a copy.", kSaveAsCaption);
    // Moving such a folder would move the program, or everything on a drive.
    char app[MAX_PATH];
    SafeCopy(app, GetAppFolder());
    size_t appLength = strlen(app);
    // The backslash goes so that the comparison with folder works; a drive root such as "C:\" has
    // 3 characters and keeps it.
    if (appLength > 3 && app[appLength - 1] == '\\')
        app[appLength - 1] = '\0';
    if (PathIsRootA(folder) || !parent[0] || !_stricmp(folder, app) || IsPathInsideFolder(app, folder))
        return Refuse(owner, IDC_SAVEAS_NAME,
                      "This theme lies in the program's own folder; it cannot be saved as a copy of its own.",
                      kSaveAsCaption);
    char newFolder[MAX_PATH], newTheme[MAX_PATH], backup[MAX_PATH];
    // All paths are built before the disk is touched, so a name that makes one too long is still a
    // plain refusal. For C:\Themes\Blue\a.lvtheme and the name "Red" they are C:\Themes\Red,
    // C:\Themes\Red\a.lvtheme and the backup folder in C:\Themes; the theme file keeps its name.
    if (!SafeFormat(newFolder, sizeof(newFolder), "%s%s", parent, name) ||
        !SafeFormat(newTheme, sizeof(newTheme), "%s\\%s", newFolder, fileName) ||
        !SafeFormat(backup, sizeof(backup), "%s%s", parent, kTempFolderName))
        return Refuse(owner, IDC_SAVEAS_NAME, "Please enter a shorter name for your theme.", kSaveAsCaption);
    // The shell moves a folder into an existing destination instead of renaming it, so the new
    // path must be free. The backup path has to be free for the same reason.
    if (PathExists(newFolder))
        return Refuse(owner, IDC_SAVEAS_NAME, "A theme with this name already exists - please specify a unique name.",
                      kSaveAsCaption);

    HCURSOR cursor = SetCursor(LoadCursorA(NULL, IDC_WAIT));
    const FILEOP_FLAGS quiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    int done = 0;
    const char* failure = NULL;
    if (PathExists(backup))
        ShellStep(NULL, backup, FO_DELETE, quiet);
    if (PathExists(backup) || !ShellStep(backup, folder, FO_COPY, quiet)) {
        // Nothing else has been touched yet.
        ShellStep(NULL, backup, FO_DELETE, quiet);
        failure = "The theme's folder could not be copied; nothing was changed.";
    } else {
        char oldName[THEME_TEXT_SIZE];
        SafeCopy(oldName, CurrentThemeInfo.Name);
        // The new name is set first so that the save works on the renamed theme; oldName puts it
        // back if the save fails.
        SafeCopy(CurrentThemeInfo.Name, name);
        if (!SaveThemeFile(current, 1, 0)) {
            SafeCopy(CurrentThemeInfo.Name, oldName);
            ShellStep(NULL, backup, FO_DELETE, quiet);
            failure = "The theme could not be saved; nothing was changed.";
        } else {
            // The theme is closed while its folder moves, so each branch below loads one again:
            // from the old path if the move failed, else from the new one.
            CloseTheme();
            if (!ShellStep(newFolder, folder, FO_MOVE, quiet)) {
                // The changed theme stays whole in its folder, the copy as it was on disk beside it.
                LoadThemeFile(current, 0);
                failure = "The new theme folder could not be made. The changed theme is still in its folder, and the "
                          "theme as it was on disk is in \"LV-TempFolderForSaveAs!~~\" beside it.";
            } else {
                // The old path is free only after the move above. A failure here does not stop the
                // load, because the new folder is already complete.
                if (!ShellStep(folder, backup, FO_MOVE, quiet))
                    failure = "The theme was saved as a copy, but its old folder could not be put back; the theme as "
                              "it was on disk is in \"LV-TempFolderForSaveAs!~~\" beside it.";
                done = LoadThemeFile(newTheme, 0);
            }
        }
    }
    SetCursor(cursor);
    RefreshDesktopIcons();
    if (failure)
        g_ThemeSeams.ShowMessage(owner, failure, kSaveAsCaption, MB_ICONEXCLAMATION);
    return done && !failure ? 1 : -1;
}

// Writes a further theme file into the current theme's folder; in a sub-folder, ScanThemeFolder
// then lists it as another style of the same row. The loaded theme goes on as the new style. A
// failed save returns 0 like a refused name, so the dialog stays open for another try.
int SaveThemeAsAlternateStyle(HWND owner, const char* name)
{
    static const NameMessages words = {
        "Please enter a short descriptive title for your alternate-style theme",
        "The theme name cannot intially contain the characters:\n\\ / : * ? \" < > |",
        "Please enter a name for your theme less than 255 characters",
    };
    if (const char* problem = NameMessage(CheckThemeName(name), words))
        return Refuse(owner, IDC_ALTSTYLE_NEW, problem, kAltStyleCaption);
    if (!_stricmp(name, CurrentThemeInfo.Name))
        return Refuse(owner, IDC_ALTSTYLE_NEW, "Please enter a name for the alternate style different from the original",
                      kAltStyleCaption);
    const char* folder = GetCurrentThemeFolder();
    char path[MAX_PATH];
    int fits = SafeFormat(path, sizeof(path), "%s%s.lvtheme", folder, name);
    // Taken file names get a number: "Red.lvtheme", then "Red_1.lvtheme", "Red_2.lvtheme" and so
    // on up to 99999. The theme's own name stays "Red".
    for (int i = 1; fits && PathExists(path) && i < 100000; ++i)
        fits = SafeFormat(path, sizeof(path), "%s%s_%i.lvtheme", folder, name, i);
    if (!fits || PathExists(path))
        return Refuse(owner, IDC_ALTSTYLE_NEW, "Please enter a shorter name for your theme.", kAltStyleCaption);
    SetCurrentThemePath(path);
    SafeCopy(CurrentThemeInfo.Name, name);
    UpdateSkinImporter();
    return SaveThemeFile(path, 1, 0) ? 1 : 0;
}

INT_PTR CALLBACK SaveThemeAsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        DlgSetText(window, IDC_SAVEAS_NAME, CurrentThemeInfo.Name);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char name[499];
            DlgGetText(window, IDC_SAVEAS_NAME, name);
            // A refused name keeps the dialog; once work began it ends either way.
            if (SaveThemeAsCopy(window, name) != 0)
                EndDialog(window, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK AlternateStyleDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    TrackActiveDialog(window, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        DlgSetText(window, IDC_ALTSTYLE_CURRENT, CurrentThemeInfo.Name);
        DlgSetText(window, IDC_ALTSTYLE_NEW, CurrentThemeInfo.Name);
        SetFocus(GetDlgItem(window, IDC_ALTSTYLE_NEW));
        // FALSE tells the dialog manager to leave the focus where it was just set; TRUE would give
        // it to the default control.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char name[499];
            DlgGetText(window, IDC_ALTSTYLE_NEW, name);
            if (SaveThemeAsAlternateStyle(window, name))
                EndDialog(window, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK TemplateNameDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackActiveDialog(window, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the caller's buffer of TEMPLATE_NAME_SIZE characters. The window property
        // keeps it for the later IDOK message, which does not bring it along.
        SetPropA(window, kTitleProperty, (HANDLE)lParam);
        if (lParam)
            reinterpret_cast<char*>(lParam)[0] = '\0';
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            static const NameMessages words = {
                "Please enter a short name for the template!",
                "The template's name cannot contain the characters:\n\\ / : * ? \" < > |",
                "Please enter a name for the template less than 255 characters!",
            };
            char name[TEMPLATE_NAME_SIZE];
            DlgGetText(window, IDC_TEMPLATE_NAME, name);
            if (const char* problem = NameMessage(CheckThemeName(name), words)) {
                Refuse(window, IDC_TEMPLATE_NAME, problem, kTemplateCaption);
                return TRUE;
            }
            char* buffer = reinterpret_cast<char*>(GetPropA(window, kTitleProperty));
            if (buffer)
                SafeCopy(buffer, TEMPLATE_NAME_SIZE, name);
            EndDialog(window, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Windows expects a window to remove its own properties before it is gone. The buffer
        // belongs to the caller and is not freed.
        RemovePropA(window, kTitleProperty);
        return FALSE;
    }
    return FALSE;
}

void RunSaveThemeAs(HWND owner)
{
    DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_SAVE_THEME_AS), owner, SaveThemeAsDlgProc, 0);
}

void RunAlternateStyle(HWND owner)
{
    DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_ALTERNATE_STYLE), owner, AlternateStyleDlgProc, 0);
}

// name must hold TEMPLATE_NAME_SIZE characters. An empty string on return means that no name was
// given, since IDOK accepts no empty one; emptying it here as well covers a dialog that could not
// be opened.
void AskTemplateName(HWND owner, char* name)
{
    if (!name)
        return;
    name[0] = '\0';
    DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_TEMPLATE_NAME), owner, TemplateNameDlgProc, (LPARAM)name);
}
