#pragma once
// The external converter that turns skins of the window-skinning product into skins of ours: it
// runs while the desktop menu shows such a skin, and is told where converted skins go.
#include <windows.h>

#define SKIN_IMPORTER_TITLE "VX-QV Skin Importer"
#define SKIN_IMPORTER_FOLDER "VXSkinImport\\"
#define SKIN_IMPORTER_PROGRAM "VX3ToLVSkinConverter.exe"
#define SKIN_IMPORTER_ARGUMENTS " -velmora"
#define SKIN_IMPORTER_DESTINATION "VXSkinDestination"
#define SKIN_IMPORTER_LAST_CONVERTED "LastVXSkinConverted"
#define SKIN_IMPORTER_REPOSITORY "VXSkinRepository"

// Starting the importer; tests replace it. Returns the started process (the caller closes it)
// or null.
struct SkinImporterSeams {
    HANDLE (*Start)(const char* file, const char* parameters);
};
extern SkinImporterSeams g_SkinImporterSeams;
void ResetSkinImporterSeams();

// Starts, nudges or stops the importer after the desktop menu's skin.
void UpdateSkinImporterNow();
HWND FindSkinImporterWindow();
// Posts the update message when the importer runs and changed is set; starts it when it does not.
void RunSkinImporter(int changed);
void StopSkinImporter();
