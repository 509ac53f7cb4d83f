// Loading a bar from its bar file and writing it back.
#include "bar/menu_object.h"

#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "bar/bar_file_seams.h"
#include "bar/item/menu_item.h"
#include "bar/section/menu_section.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/background_job.h"
#include "support/bitmap_file.h"
#include "support/file_dialogs.h"
#include "support/ini_section.h"
#include "skin/skin_lists.h"
#include "support/ini_text_writer.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"
#include "support/temp_files.h"
#include "support/text_helpers.h"
#include "themes/theme_services.h"

namespace {

// The prefix of the temporary file a save writes before it replaces the bar file.
const char SAVE_TEMP_PREFIX[] = "lvb";

// A bar's text, built in memory, on its way to its file.
struct CTextFileWrite {
    CIniTextWriter* writer;
    HANDLE file;
    const char* temp;
    const char* target;
};

// The picture a save writes, prepared while the text is built.
struct CScreenshotJob {
    char path[MAX_PATH];
    CScreenshotPrep prep;

    ~CScreenshotJob() { DiscardScreenshotPrep(&prep); }
};

// The picture replaces the old one only once the text is in place.
int TextIsInPlace(void* job)
{
    return static_cast<CBackgroundJob*>(job)->Finish();
}

int PrepareScreenshotJob(void* arg)
{
    CScreenshotJob* job = static_cast<CScreenshotJob*>(arg);
    PrepareScreenshot(job->path, &job->prep);
    return 1;
}

// Writes the text to its temporary file and puts that in place of the bar file; 1 when it is there.
int WriteTextInPlace(void* arg)
{
    CTextFileWrite* write = static_cast<CTextFileWrite*>(arg);
    if (!write->writer->WriteTo(write->file)) {
        DiscardTempFile(write->file, write->temp);
        return 0;
    }
    return PutTempFileInPlace(write->file, write->temp, write->target, MOVEFILE_COPY_ALLOWED);
}

int DefaultAskSaveName(CVarnelMenuObject* bar, char* path, size_t pathSize)
{
    char title[BAR_TITLE_SIZE + 20];
    SafeFormat(title, sizeof(title), "Save Bar - \"%s\"", bar->ShownTitle);
    path[0] = '\0';
    return ShowSaveFileDialog(bar->Window, path, pathSize, title, "Bar Files (*.lvbar)\0*.lvbar\0", NULL, 0);
}

int DefaultShowMessage(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

int AutoSaveFromOptions() { return GetAutoSaveBars(); }

int ThemeFolderOfCurrentTheme(char* out, size_t outSize)
{
    const char* folder = GetCurrentThemeFolder();
    SafeCopy(out, outSize, folder ? folder : "");
    return out[0] != '\0';
}

// Comments keep CR LF as the two bytes 0xAF 0xAF in the file.
void EncodeComments(const char* text, char* out, size_t outSize)
{
    size_t o = 0;
    for (const char* c = text; *c && o + 2 < outSize; c++) {
        if (c[0] == '\r' && c[1] == '\n') {
            out[o++] = (char)0xAF;
            out[o++] = (char)0xAF;
            c++;
        } else {
            out[o++] = *c;
        }
    }
    out[o] = '\0';
}

void DecodeComments(const char* text, char* out, size_t outSize)
{
    size_t o = 0;
    for (const char* c = text; *c && o + 2 < outSize; c++) {
        if ((unsigned char)c[0] == 0xAF && (unsigned char)c[1] == 0xAF) {
            out[o++] = '\r';
            out[o++] = '\n';
            c++;
        } else {
            out[o++] = *c;
        }
    }
    out[o] = '\0';
}

struct CObjectWriter {
    const char* file;
    int ok;
    void Int(const char* key, int value) { ok &= WritePrivateProfileInt(value, "Object", key, file) ? 1 : 0; }
    void Text(const char* key, const char* value)
    {
        ok &= WriteIniString("Object", key, value, file) ? 1 : 0;
    }
};

}  // namespace

// A skin of another theme goes into this theme's imported skins.
int CopySkinIntoTheme(const char* skinPath, char* copyPath, size_t pathSize)
{
    char path[MAX_PATH];
    if (!skinPath || !SafeCopy(path, skinPath) || !CopySkinToImportedFolder(path, sizeof(path)))
        return 0;
    return SafeCopy(copyPath, pathSize, path);
}

BarFileSeams g_BarFileSeams = {DefaultAskSaveName, DefaultShowMessage, AutoSaveFromOptions, ThemeFolderOfCurrentTheme,
                               CopySkinIntoTheme};

void MakeSafeFileName(const char* title, char* out, size_t outSize, size_t maxLength)
{
    if (!out || !outSize)
        return;
    out[0] = '\0';
    if (!title)
        return;
    size_t o = 0;
    for (const char* c = title; *c && o + 1 < outSize && o < maxLength; c++) {
        const unsigned char ch = (unsigned char)*c;
        if (ch < 32 || strchr("\\/:*?\"<>|", ch))
            out[o++] = '_';
        else
            out[o++] = (char)ch;
    }
    out[o] = '\0';
    for (char* dots = strstr(out, ".."); dots; dots = strstr(out, "..")) {
        dots[0] = '_';
        dots[1] = '_';
    }
    // Leading dots (".." among them) and trailing dots and blanks do not make a plain name.
    while (out[0] == '.' || out[0] == ' ')
        memmove(out, out + 1, strlen(out));
    size_t length = strlen(out);
    while (length && (out[length - 1] == '.' || out[length - 1] == ' '))
        out[--length] = '\0';
    if (IsReservedDeviceName(out)) {
        char stem[MAX_PATH];
        SafeCopy(stem, out);
        if (char* dot = strchr(stem, '.'))
            *dot = '\0';
        SafeCopy(out, outSize, "_");
        SafeAppend(out, outSize, stem);
    }
}

int RemoveStaleBarSaveFiles(const char* folder)
{
    static std::set<std::string> looked;
    if (!folder || !folder[0])
        return 0;
    if (!looked.insert(LowerAscii(folder)).second)
        return 0;
    const char* slash = folder[strlen(folder) - 1] == '\\' ? "" : "\\";
    int removed = 0;
    // The bar file's own and its picture's: a save writes both beside the bar.
    for (const char* prefix : {SAVE_TEMP_PREFIX, BITMAP_TEMP_PREFIX}) {
        char pattern[MAX_PATH];
        if (!SafeFormat(pattern, sizeof(pattern), "%s%s%s*.tmp", folder, slash, prefix))
            return removed;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern, &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            char path[MAX_PATH];
            // Only a save that was cut off leaves one: a save writes and replaces its files
            // without running a message loop in between, so no save of ours is under way here.
            if (SafeFormat(path, sizeof(path), "%s%s%s", folder, slash, found.cFileName) && DeleteFileA(path))
                removed++;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return removed;
}

int CVarnelMenuObject::MakePathAbsolute(const char* relative, char* out, size_t outSize, const char* folder)
{
    if (out && outSize)
        out[0] = '\0';
    if (!relative || !out || !outSize)
        return 0;
    char joined[MAX_PATH * 2];
    if (PathIsRelativeA(relative) && relative[0] != '\\') {
        SafeCopy(joined, folder ? folder : BarFolder);
        SafeAppend(joined, relative);
    } else {
        SafeCopy(joined, relative);
    }
    char canonical[MAX_PATH * 2];
    if (strlen(joined) >= MAX_PATH || !PathCanonicalizeA(canonical, joined))
        SafeCopy(canonical, joined);
    SafeCopy(out, outSize, canonical);
    return 1;
}

int CVarnelMenuObject::MakePathRelative(const char* absolute, char* out, size_t outSize, const char* folder)
{
    if (out && outSize)
        out[0] = '\0';
    if (!absolute || !out || !outSize)
        return 0;
    MakeRelativePath(folder ? folder : BarFolder, absolute, out, outSize);
    return 1;
}

int CVarnelMenuObject::ReadBarComments(const char* barPath, char* out, size_t outSize)
{
    if (!barPath || !out || !outSize)
        return 0;
    char raw[BAR_COMMENTS_MAX + 1];
    GetPrivateProfileStringA("Object", "Comments", "", raw, sizeof(raw), barPath);
    DecodeComments(raw, out, outSize);
    return 1;
}

void CVarnelMenuObject::MakeFileWritable(const char* path)
{
    // A file whose writes are being collected in memory is the save's own new file: nothing
    // writes it before the one write at the end.
    if (CIniTextWriter::For(path))
        return;
    if (!path || !path[0])
        return;
    // Only a read-only, hidden or system file needs its marks taken off before it is replaced.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_ARCHIVE)))
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
}

void CVarnelMenuObject::OnFileWritten(const char*) {}

int CVarnelMenuObject::FindSaveName(char* out, size_t outSize)
{
    out[0] = '\0';
    char folder[MAX_PATH];
    if (g_BarFileSeams.AutoSaveBars() && Title[0] && !IsInternalBar && g_BarFileSeams.GetThemeFolder(folder, sizeof(folder))) {
        SafeAppend(folder, "Bars\\");
        CreateDirectoryA(folder, NULL);
        // Room for the folder, "_<n>" and ".lvbar" within MAX_PATH.
        const size_t used = strlen(folder) + 12;
        if (used >= MAX_PATH)
            return 0;
        char name[MAX_PATH];
        MakeSafeFileName(Title, name, sizeof(name), MAX_PATH - 1 - used);
        if (!name[0])
            SafeCopy(name, "Bar");
        for (int n = 0; n < 100000; n++) {
            char candidate[MAX_PATH];
            if (n == 0)
                SafeFormat(candidate, sizeof(candidate), "%s%s.lvbar", folder, name);
            else
                SafeFormat(candidate, sizeof(candidate), "%s%s_%i.lvbar", folder, name, n);
            if (GetFileAttributesA(candidate) == INVALID_FILE_ATTRIBUTES) {
                SafeCopy(out, outSize, candidate);
                return 1;
            }
        }
        return 0;
    }
    if (Window) {
        RECT rect;
        GetWindowRect(Window, &rect);
        HDC dc = GetDC(NULL);
        for (int i = 0; i < 10; i++) {
            InvertRect(dc, &rect);
            GdiFlush();
            Sleep(50);
        }
        ReleaseDC(NULL, dc);
    }
    if (!g_BarFileSeams.AskSaveName(this, out, outSize) || !out[0])
        return 0;
    return 1;
}

int CVarnelMenuObject::Save(char* path)
{
    if (NoSave)
        return 0;
    char name[MAX_PATH];
    if (!path || !path[0]) {
        if (!FindSaveName(name, sizeof(name)))
            return 0;
    } else {
        // A full, canonical name: the temporary file goes into the same folder.
        char* filePart = NULL;
        const DWORD length = GetFullPathNameA(path, sizeof(name), name, &filePart);
        if (!length || length >= sizeof(name))
            return 0;
    }
    PendingSkinPath[0] = '\0';
    // The user is told of the copy only once it exists.
    char copied[BAR_PATH_SIZE];
    if (ForeignSkin && Skin && g_BarFileSeams.CopySkinToImports &&
        g_BarFileSeams.CopySkinToImports(GetSkinPath(), copied, sizeof(copied))) {
        if (!IsSavingTheme())
            g_BarFileSeams.ShowMessage(Window,
                                       "Note: The bar you are closing/saving is set to display a skin that belongs "
                                       "to another theme.\nTo ensure that everything in your theme stays in your "
                                       "theme's folder, the skin has been copied to the \"Skins\\Imports\\\" "
                                       "folder in your theme's folder.\n",
                                       "Lunavex - Saving Bar", MB_ICONINFORMATION | MB_SETFOREGROUND);
        SafeCopy(PendingSkinPath, copied);
        ForeignSkin = 0;
        if (!Destroying)
            ReloadSkin(0);
    }
    char folder[MAX_PATH];
    GetParentFolder(folder, name, 1);
    // The new file is written completely beside the old one and only then replaces it.
    char temp[MAX_PATH];
    HANDLE tempFile = CreateNewTempFile(folder, SAVE_TEMP_PREFIX, temp, sizeof(temp));
    if (tempFile == INVALID_HANDLE_VALUE)
        return 0;
    // The new text is about as long as the old: room for it is made once.
    size_t expected = 0;
    WIN32_FILE_ATTRIBUTE_DATA old;
    if (GetFileAttributesExA(name, GetFileExInfoStandard, &old) && !old.nFileSizeHigh && old.nFileSizeLow < 0x10000000)
        expected = old.nFileSizeLow + old.nFileSizeLow / 8;
    char keptPath[BAR_PATH_SIZE];
    char keptFolder[BAR_PATH_SIZE];
    SafeCopy(keptPath, BarPath);
    SafeCopy(keptFolder, BarFolder);
    SafeCopy(BarFolder, folder);
    SafeCopy(BarPath, temp);
    CIniTextWriter writer(temp);
    writer.Reserve(expected);
    // What the picture every save writes needs of the system is had while the text is built; the
    // text is then written and put in place while the picture is painted. What the jobs use is
    // made before them, so that it outlives them.
    CScreenshotJob shot;
    const bool withShot = ScreenshotPathOf(name, shot.path, sizeof(shot.path)) != 0;
    CTextFileWrite write = {&writer, tempFile, temp, name};
    // A small bar's file costs less to write than to hand over.
    const size_t THREAD_WORTH_BYTES = 64 * 1024;
    CBackgroundJob job(expected >= THREAD_WORTH_BYTES);
    if (withShot)
        job.Start(PrepareScreenshotJob, &shot);
    int written = WriteBarFile(temp);
    job.Finish();
    if (!written) {
        DiscardTempFile(tempFile, temp);
    } else {
        SafeCopy(BarPath, name);
        MakeFileWritable(name);
        job.Start(WriteTextInPlace, &write);
        shot.prep.mayReplace = TextIsInPlace;
        shot.prep.arg = &job;
        SaveScreenshot(0, withShot ? &shot.prep : NULL);
        written = job.Finish();
    }
    if (!written) {
        SafeCopy(BarPath, keptPath);
        SafeCopy(BarFolder, keptFolder);
        return 0;
    }
    GripModified = 0;
    Modified = 0;
    OnFileWritten(name);
    return 1;
}

int CVarnelMenuObject::WriteBarFile(const char* path)
{
    CObjectWriter w = {path, 1};
    w.Text("Title", Title);
    w.Int("ShowTitle", ShowTitle);
    if (Comments && Comments[0]) {
        char encoded[BAR_COMMENTS_MAX + 1];
        EncodeComments(Comments, encoded, sizeof(encoded));
        w.Text("Comments", encoded);
    }
    if (Alpha >= 0)
        w.Int("Alpha", Alpha);
    char skin[MAX_PATH * 2];
    skin[0] = '\0';
    if (Skin && BarFolder[0])
        MakePathRelative(GetSkinPath(), skin, sizeof(skin), NULL);
    w.Text("LastSkin", skin);
    w.Int("AlwaysOnTop", AlwaysOnTop);
    w.Int("ShowOnTaskbar", ShowOnTaskbar);
    w.Int("AlwaysOnTopOrder", AlwaysOnTopOrder);
    if (DockToEdge >= 0)
        w.Int("DockToEdge", DockToEdge);
    if (UseAutohide == 1) {
        w.Int("UseAutohide", 1);
        w.Int("ForcedAutoHideEdge", ForcedAutoHideEdge);
    }
    if (RespondToWindowsKey == 1)
        w.Int("RespondToWindowsKey", 1);
    if (vkHotkey) {
        w.Int("vkHotkey", vkHotkey);
        w.Int("vkHotkeyModifiers", vkHotkeyModifiers);
    }
    w.Int("bHideBarUntilHotkey", bHideBarUntilHotkey);
    if (bHideBarUntilHotkey)
        w.Int("bReshowUnderMouse", bReshowUnderMouse);
    w.Int("FreeResizing", FreeResizing);
    w.Int("WidthResizableWhenVertical2", WidthResizableWhenVertical2);
    if (!IsATabStop)
        w.Int("IsATabStop", 0);
    w.Int("DisplayVertically", DisplayVertically);
    if (ResizingMovingLeft)
        w.Int("ResizingMovingLeft", ResizingMovingLeft);
    if (ResizingMovingUp)
        w.Int("ResizingMovingUp", ResizingMovingUp);
    w.Int("bRestrictMaximumSize", bRestrictMaximumSize);
    if (bIgnoreSkinAutohideSettings == 1)
        w.Int("bIgnoreSkinAutohideSettings", 1);
    w.Int("bUseActiveWindowsTitle", bUseActiveWindowsTitle);
    w.Int("bUseScreenSizes", bUseScreenSizes);
    w.Int("bScaleCX", bScaleCX);
    w.Int("bScaleCY", bScaleCY);
    w.Int("bScaleX", bScaleX);
    w.Int("bScaleY", bScaleY);
    if (SetAsHidden == 1)
        w.Int("SetAsHidden", 1);
    if (BlockLustrel == 1)
        w.Int("BlockLustrel", 1);
    w.Int("UseVXSkin", (int)UseVXSkin);
    SavePosition();
    for (int i = 0; i < MAX_BAR_SECTIONS && Sections[i]; i++)
        Sections[i]->Save(i + 1);
    return w.ok;
}

int CVarnelMenuObject::SavePosition()
{
    if (NoSave || !BarPath[0])
        return 0;
    MakeFileWritable(BarPath);
    SaveTabOrder();
    CObjectWriter w = {BarPath, 1};
    w.Int("LastPos.x", LastPos.x);
    w.Int("LastPos.y", LastPos.y);
    w.Int("LastSize.cx", LastSize.cx);
    w.Int("LastSize.cy", LastSize.cy);
    w.Int("bAlignX", bAlignX);
    w.Int("bAlignY", bAlignY);
    w.Int("LastScreenSize.cx", LastScreenSize.cx);
    w.Int("LastScreenSize.cy", LastScreenSize.cy);
    // A popup menu still open when the theme closes counts as closed by its popup item: it would
    // otherwise come back as a plain bar on the screen at the next start.
    const int shown = Window && IsWindowVisible(Window);
    const int hiddenByPopup = LinkedPopupItem && (!shown || Volatile) ? 1 : 0;
    w.Int("bWasHiddenOnLastCloseByPopup", hiddenByPopup);
    w.Text("LastMonitor", LastMonitor);
    if (IsHiddenVolitle == 1)
        w.Int("IsHiddenVolitle", 1);
    OnFileWritten(BarPath);
    return w.ok;
}

int CVarnelMenuObject::SaveTabOrder()
{
    if (NoSave || !BarPath[0])
        return 0;
    MakeFileWritable(BarPath);
    WritePrivateProfileInt(LastTabOrder, "Object", "LastTabOrder", BarPath);
    OnFileWritten(BarPath);
    return 1;
}
