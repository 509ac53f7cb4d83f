#pragma once
// The external skin editor: finding and starting it for a skin, the skin it is asked to show,
// and making the bars follow a skin whose pending edits changed.
#include <windows.h>

#include <cstddef>

struct SKINDATA;
class CIniOverrides;

// Texts and names the editor and the system share.
#define SKIN_EDITOR_KEY "SOFTWARE\\Norvanta\\Cendrel\\Tessaly"
#define SKIN_EDITOR_PATH_VALUE "Path"
#define SKIN_EDITOR_PROGRAM "\\Tessaly.exe"
#define SKIN_EDITOR_CLASS "TTSLMainForm"
#define SKIN_EDITOR_TITLE_PART "Norvanta Tessaly"
#define SKIN_EDITOR_BOX_CAPTION "Cannot Edit Skin"

// The system actions of the bridge; tests replace them.
struct SkinEditorSeams {
    int (*ShowMessage)(HWND owner, const char* text, const char* caption, UINT flags);
    // ShellExecuteA with no owner and no verb; the result as ShellExecuteA gives it.
    INT_PTR (*Execute)(const char* file, const char* parameters, const char* directory, int show);
};
extern SkinEditorSeams g_SkinEditorSeams;
void ResetSkinEditorSeams();

// The cached skin whose canonical path equals path (shorter than MAX_PATH), or null. The path
// is only compared: nothing is opened because of it.
SKINDATA* FindCachedSkinForPath(const char* path);

// Reads the skin of path again with its pending edits; mode 1 redraws its bars, mode 2 lays
// them out again, mode 0 does nothing more. 0 when no cached skin has that path.
int RefreshBarsForSkin(const char* path, int mode, const char* section);
int RefreshBarsForSkinData(SKINDATA* skin, int mode, const char* section);

// The editor program from HKEY_LOCAL_MACHINE, or 0 (not installed, or too long to fit).
int GetSkinEditorPath(char* out, size_t outSize);

// The skin EditSkinInEditor is looking for among the open editors, and the editor it is asking
// right now; only that editor's answer counts.
const char* GetPendingEditorSkin();
HWND GetAskedSkinEditor();
void ClearPendingEditorSkin();

BOOL CALLBACK FindSkinEditorWindowProc(HWND window, LPARAM param);
