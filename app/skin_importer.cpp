// Keeping the skin importer in step with the desktop menu's skin.
#include "app/skin_importer.h"

#include "app/app_messages.h"
#include "app/desktop_handler.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "skin/skin_data.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/safe_string.h"

#include <shellapi.h>

#include <cstring>

namespace {

// The importer started last. Its window appears only a while after the start: until then a
// further update must not start a second one.
HANDLE ImporterProcess;
// How long a stop waits for an importer that is still starting to make its window.
const DWORD ImporterStartWaitMs = 3000;

HANDLE StartProgram(const char* file, const char* parameters)
{
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info))
        return NULL;
    return info.hProcess;
}

int IsImporterStarting()
{
    if (!ImporterProcess)
        return 0;
    if (WaitForSingleObject(ImporterProcess, 0) == WAIT_TIMEOUT)
        return 1;
    CloseHandle(ImporterProcess);
    ImporterProcess = NULL;
    return 0;
}

int ReadText(HKEY key, const char* name, char* out, DWORD outSize)
{
    out[0] = '\0';
    DWORD type = 0, size = outSize - 1;
    if (RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(out), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        out[0] = '\0';
        return 0;
    }
    out[size < outSize ? size : outSize - 1] = '\0';
    return 1;
}

void WriteText(HKEY key, const char* name, const char* text)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1));
}

// Writes the importer's folders; 1 when the destination changed.
int WriteImporterSettings()
{
    HKEY key = OpenMachineSettingsKey();
    if (!key)
        return 0;
    int changed = 0;
    char stored[361];
    ReadText(key, SKIN_IMPORTER_DESTINATION, stored, sizeof(stored));
    char destination[MAX_PATH];
    if (SafeCopy(destination, GetCurrentThemeFolder()) && SafeAppend(destination, "Skins\\VexilarSkins") &&
        lstrcmpiA(destination, stored) != 0) {
        changed = 1;
        RegDeleteValueA(key, SKIN_IMPORTER_LAST_CONVERTED);
        WriteText(key, SKIN_IMPORTER_DESTINATION, destination);
    }
    char repository[MAX_PATH];
    if (SafeCopy(repository, GetAppFolder()) && SafeAppend(repository, SKIN_IMPORTER_FOLDER "SkinRepository"))
        WriteText(key, SKIN_IMPORTER_REPOSITORY, repository);
    RegCloseKey(key);
    return changed;
}

} // namespace

SkinImporterSeams g_SkinImporterSeams = {StartProgram};

void ResetSkinImporterSeams() { g_SkinImporterSeams.Start = StartProgram; }

HWND FindSkinImporterWindow() { return FindWindowA(NULL, SKIN_IMPORTER_TITLE); }

void RunSkinImporter(int changed)
{
    HWND importer = FindSkinImporterWindow();
    if (importer) {
        if (changed)
            PostMessageA(importer, WM_SKINIMPORTERUPDATE, 0, 0);
        return;
    }
    // One that is still starting reads the settings just written when it comes up.
    if (IsImporterStarting())
        return;
    char program[MAX_PATH];
    if (!SafeCopy(program, GetAppFolder()) || !SafeAppend(program, SKIN_IMPORTER_FOLDER SKIN_IMPORTER_PROGRAM))
        return;
    ImporterProcess = g_SkinImporterSeams.Start(program, SKIN_IMPORTER_ARGUMENTS);
}

void StopSkinImporter()
{
    HWND importer = FindSkinImporterWindow();
    // One started a moment ago would otherwise come up after the stop and run on.
    if (!importer && IsImporterStarting()) {
        WaitForInputIdle(ImporterProcess, ImporterStartWaitMs);
        importer = FindSkinImporterWindow();
    }
    if (importer)
        PostMessageA(importer, MainMessages.ExitVxConverter, 0, 0);
    if (ImporterProcess) {
        CloseHandle(ImporterProcess);
        ImporterProcess = NULL;
    }
}

void UpdateSkinImporterNow()
{
    CVarnelMenuItem_Popup* item = GetDesktopPopupItem();
    CVarnelMenuObject* bar = item ? item->FindFirstAssociatedBar() : NULL;
    SKINDATA* skin = bar ? bar->Skin : NULL;
    char path[SKIN_PATH_SIZE];
    if (!skin || !SafeCopy(path, skin->Path)) {
        StopSkinImporter();
        return;
    }
    CharLowerA(path);
    if (!strstr(path, "vexilarskins")) {
        StopSkinImporter();
        return;
    }
    RunSkinImporter(WriteImporterSettings());
}
