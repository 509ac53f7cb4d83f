#pragma once
// Packing the current theme as an expansion pack: the dialog that chooses the theme files and
// skin folders it carries, the progress window, the archive and the window that tells where it
// went. Nothing in the theme folder is moved or written: what is left out is left out of the
// archive, and the expansion-pack marker is written into the archive from memory.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#define PACKAGE_MESSAGE_CAPTION "Lunavex - Packing as an Expansion Pack"
#define PACKAGE_MARKER_FILE "LVPACK-LASTTHEMEINFO.ini"

// What the package code shows, asks and opens, replaced by tests.
struct ThemePackageSeams {
    int (*ShowMessage)(HWND owner, const char* text, const char* caption, UINT flags);
    // The save dialog: path holds the proposed name in and the chosen path out. Nonzero when chosen.
    int (*AskPackagePath)(HWND owner, char* path, size_t pathSize);
    void (*OpenAddress)(const char* address);
};
extern ThemePackageSeams g_ThemePackageSeams;
void ResetThemePackageSeams();

// The choice dialog 221 hands back: the theme files (names without ".lvtheme") and skin folders
// the user left unchecked.
struct CExpansionPackChoice {
    char ThemeFolder[MAX_PATH]; // with its backslash
    std::vector<std::string> UncheckedThemes;
    std::vector<std::string> UncheckedSkins;
};

// Command 40147. 1 when a package was written; 0 when nothing was (cancelled, refused, failed).
int PackThemeAsExpansionPack();

INT_PTR CALLBACK ExpansionPackDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PackProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PackCompletedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the list with the names in folder + subFolder: with an extension (its dot included) the
// files of that extension without it, without one the sub-folders. Each goes in at index 0.
int ListFolderEntries(HWND list, const char* folder, const char* subFolder, const char* extension, int image);

// 0 with a message when the theme folder (without its backslash) cannot be packed: a drive's
// root, or the program's folder or a folder that holds it.
int CheckPackableThemeFolder(const char* themeFolder, const char* programFolder);

// "%i Kb" of a package size: whole kilobytes, one more when more than a byte is left over.
void FormatPackageSize(unsigned long long size, char* out, size_t outSize);

// The completed window while it is shown (null otherwise).
HWND GetPackCompletedWindow();
// Shows the completed window for the package (modeless, no owner).
HWND ShowPackCompletedWindow(const char* packagePath);

extern const char ThemeUploadAddress[];
