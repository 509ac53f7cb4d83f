// Shell folder menu figures: a made folder of 500 entries read by a FindFirstFile walk, read
// through its folder object, built into a shell folder menu and shown with its icons; beside it
// what the shell's per-entry questions would cost for the first 30 entries.
#include "bench.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "kinds/shell_folder_menu.h"
#include "kinds/shell_folder_reading.h"
#include "kinds/shell_pidl.h"
#include "support/safe_string.h"

namespace {

// Measures the steps of a shell folder menu separately, from the plain directory walk to the menu
// painted on screen, so that their costs can be compared. RunShellMenuBench makes one folder with
// MakeFolder, uses it for all cases and removes it at the end. For the last case TrackPopupMenu
// runs its own message loop, so OwnerProc takes over: it passes the menu's set-up message to
// g_shown, and on a timer closes the menu once it is painted. g_ended carries that result back to
// the case.
const int FOLDERS = 50, FILES = 450;
const char* const OWNER_CLASS = "LvBenchShellMenuOwner";
CShellFolderMenu* g_shown = NULL;
int g_ended = 0;

std::string MakeFolder()
{
    char temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps the folders of two benchmarks running at once apart.
    SafeFormat(folder, sizeof(folder), "%slvbench_shellmenu_%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(folder, NULL);
    for (int i = 0; i < FOLDERS + FILES; i++) {
        char path[MAX_PATH];
        if (i < FOLDERS) {
            SafeFormat(path, sizeof(path), "%s\\folder %03d", folder, i);
            CreateDirectoryA(path, NULL);
        } else {
            SafeFormat(path, sizeof(path), "%s\\file %03d.txt", folder, i);
            // Only the directory entry matters, so the file is closed at once and stays empty.
            // Numbers run on from the folders: file 050 to file 499.
            CloseHandle(CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        }
    }
    return folder;
}


LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENUPOPUP && g_shown)
        return g_shown->OnInitMenuPopup((HMENU)wParam, lParam);
    if (message == WM_TIMER) {
        // Shown means on screen with everything painted, the entry icons included.
        HWND menuWindow = FindWindowA("#32768", NULL);
        if (menuWindow && IsWindowVisible(menuWindow) && !GetUpdateRect(menuWindow, NULL, FALSE)) {
            KillTimer(window, wParam);
            g_ended = 1;
            // Ends the menu's message loop, so that TrackPopupMenu returns and the timed run can
            // finish.
            EndMenu();
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}


void RunShellMenuBench(CBenchReport& report)
{
    CoInitialize(NULL);
    const std::string folder = MakeFolder();
    BenchTime(report, "FindFirstFile walk of 500 entries", 20, [&] { BenchWalkFolder(folder); });

    LPITEMIDLIST list = PathToPidl(folder.c_str());
    IShellFolder* shellFolder = PidlBindToFolder(list);
    BenchTime(report, "folder object read: names, kinds", 5, [&] {
        CShellFolderListing listing;
        listing.Read(shellFolder, list);
    });
    // What asking the shell per entry costs: the first 30 entries, name and attributes.
    {
        CShellFolderListing listing;
        listing.Read(shellFolder, list);
        BenchTime(report, "SHGetFileInfo name+attributes, 30 entries", 3, [&] {
            for (size_t i = 0; i < 30 && i < listing.Count(); i++) {
                SHFILEINFOA info = {};
                SHGetFileInfoA((LPCSTR)listing[i].Absolute, 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_DISPLAYNAME);
                // With SHGFI_ATTR_SPECIFIED this field is read as the set of attributes wanted, so
                // the shell is asked for the folder flag alone.
                info.dwAttributes = SFGAO_FOLDER;
                SHGetFileInfoA((LPCSTR)listing[i].Absolute, 0, &info, sizeof(info),
                               SHGFI_PIDL | SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED);
            }
        });
    }
    if (shellFolder)
        shellFolder->Release();
    PidlFree(list);

    BenchTime(report, "shell folder menu of 500 entries built", 5, [&] {
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        menu->SetFolder(folder.c_str());
        menu->Build();
        menu->Release();
    });

    {
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        menu->SetFolder(folder.c_str());
        menu->Build();
        int fromFolder = 0;
        BenchTime(report, "entry icons of 30 entries", 3, [&] {
            // Reset in each run, so the count printed below is that of the last run and not a sum.
            fromFolder = 0;
            for (int i = 0; i < 30; i++) {
                IconMenuRecord* record = menu->FindItemData(menu->GetMenu(), (UINT_PTR)i, 1, 0);
                if (!record)
                    continue;
                // Clears any index found earlier, so the count below sees only what this call
                // sets.
                record->ImageIndex = -1;
                GetShellEntryIcon(record);
                fromFolder += record->ImageIndex >= 0;
            }
        });
        printf("  (%d of 30 icons from the system image list)\n", fromFolder);
        menu->Release();
    }

    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = OWNER_CLASS;
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, OWNER_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    int shownRuns = 0;
    BenchTime(report, "same menu built and shown with icons", 5, [&] {
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        menu->SetFolder(folder.c_str());
        menu->Build();
        menu->AttachOwnerWindow(owner);
        // Set before TrackPopupMenu, because WM_INITMENUPOPUP arrives while that call is still
        // running.
        g_shown = menu;
        g_ended = 0;
        SetForegroundWindow(owner);
        // The timer looks every 10 ms, so the time measured can include up to about one such
        // interval after the painting ended.
        SetTimer(owner, 1, 10, NULL);
        TrackPopupMenu(menu->GetMenu(), TPM_RETURNCMD, 50, 50, 0, owner, NULL);
        // Needed when the menu closed in another way and OwnerProc did not stop the timer;
        // otherwise it finds nothing to stop.
        KillTimer(owner, 1);
        shownRuns += g_ended;
        // Cleared before the menu is released, so OwnerProc cannot call into it afterwards.
        g_shown = NULL;
        menu->DetachOwnerWindow();
        menu->Release();
    });
    // The five timed runs and the warm-up run make six, as shownRuns is counted in the body
    // itself.
    printf("  (menu seen painted in %d of 6 runs)\n", shownRuns);
    DestroyWindow(owner);
    BenchRemoveFolder(folder);
    CoUninitialize();
}

CBenchRegistration shellMenuCase("shellmenu", RunShellMenuBench);

}  // namespace
