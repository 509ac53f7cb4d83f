// Folder popup figures: a made folder of 5,000 entries opened as a folder shortcut's popup, from
// the press to the popup shown and painted, beside a FindFirstFile walk of the folder (the floor);
// its parts (the folder read, the shell folder menu built, the popup section filled); when every
// icon of the painted entries is in; and how long the bar keeps messages waiting meanwhile (the
// longest message dispatched, and WM_NULL sent from another thread).
#include "bench.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "kinds/entry_icon_filler.h"
#include "kinds/folder_section.h"
#include "kinds/shell_folder_menu.h"
#include "kinds/shell_folder_reading.h"
#include "kinds/shell_pidl.h"
#include "kinds/shortcut_item.h"
#include "state/global_state.h"
#include "support/safe_string.h"

namespace {

// Creates a temporary folder and a bar whose single shortcut points to it, times the separate
// parts of opening it, and then opens and closes the popup for four rounds. In each round the main
// thread pumps messages until no entry icons are pending, while a second thread measures how long
// the popup window takes to answer. That thread uses a probe on the round's own stack, so it has
// to end before the round does. The plain folder walk is repeated in every round, which gives the
// popup a floor measured under the same conditions.
const int ENTRIES = 5000;

std::string MakeFolder()
{
    char temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id in the name keeps two benches running at once out of each other's folder.
    SafeFormat(folder, sizeof(folder), "%slvbench_folderpopup_%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(folder, NULL);
    for (int i = 0; i < ENTRIES; i++) {
        char path[MAX_PATH];
        SafeFormat(path, sizeof(path), "%s\\entry %04d.txt", folder, i);
        // The handle is closed at once and nothing is written, so the entries are empty files
        // named from entry 0000.txt to entry 4999.txt.
        CloseHandle(CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    }
    return folder;
}




// Asks the popup window for WM_NULL again and again from another thread and keeps the longest
// wait, until told to stop.
struct CNullProbe {
    HWND window = NULL;
    // Set by the main thread and polled by the probe thread. The figures below go the other way:
    // the probe writes them, and the main thread reads longest only after the thread has ended.
    volatile LONG stop = 0;
    double longest = 0;
    int asked = 0;
    static DWORD WINAPI Run(void* param)
    {
        CNullProbe* probe = (CNullProbe*)param;
        while (!probe->stop) {
            const double start = BenchNowMs();
            DWORD_PTR result = 0;
            // The 5000 ms timeout lets the thread get back to its stop check even if the window
            // does not answer; such a wait counts as about 5 seconds.
            SendMessageTimeoutA(probe->window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            const double waited = BenchNowMs() - start;
            if (waited > probe->longest)
                probe->longest = waited;
            probe->asked++;
            // The short pause keeps the probe from flooding the window with requests and slowing
            // down the very work being measured.
            Sleep(2);
        }
        return 0;
    }
};

void RunFolderPopupBench(CBenchReport& report)
{
    // The shell interfaces used below need COM on this thread, so CoUninitialize comes last, after
    // the folder and the bar are released.
    CoInitialize(NULL);
    RegisterWindowClasses(GetModuleHandleA(nullptr));
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(nullptr), NULL);
    const std::string folder = MakeFolder();
    const std::string barPath = folder + ".lvbar";
    {
        const std::string text = "[Object]\r\nTitle=Popups\r\nLastPos.x=200\r\nLastPos.y=40\r\n[Section1]\r\n"
                                 "Properties.ForceValid=1\r\nItem1.Type=Shortcut\r\nItem1.Title=Big\r\n"
                                 "Item1.Shortcut.File=" + folder + "\r\n";
        HANDLE file = CreateFileA(barPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
        CloseHandle(file);
    }
    BenchTime(report, "FindFirstFile walk of 5,000 entries (floor)", 10, [&] { BenchWalkFolder(folder); });
    LPITEMIDLIST list = PathToPidl(folder.c_str());
    IShellFolder* shellFolder = PidlBindToFolder(list);
    BenchTime(report, "folder object read: names, kinds", 3, [&] {
        // The listing is local to the lambda, so each run reads the folder into a new object and
        // its destruction is timed too.
        CShellFolderListing listing;
        listing.Read(shellFolder, list);
    });
    if (shellFolder)
        shellFolder->Release();
    PidlFree(list);
    BenchTime(report, "shell folder menu of 5,000 entries built", 3, [&] {
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        // Each run makes, builds and releases its own menu, so no run profits from entries read by
        // an earlier one.
        menu->SetFolder(folder.c_str());
        menu->Build();
        menu->Release();
    });

    // LoadTheme takes writable char pointers, so both paths are held in non-const strings that
    // outlive the call.
    std::string path = barPath, skin = BenchSampleSkinPath();
    CVarnelMenuObject* bar = new CVarnelMenuObject(owner);
    bar->NoSave = 1;
    bar->LoadTheme(&path[0], 1, &skin[0]);
    BenchPumpUntil(BenchNowMs(), [&] { return bar->Window && BenchIsPainted(bar->Window); });
    // The cast gives null if the first item was not loaded as a shortcut, and the popup rounds
    // cannot run without one.
    CVarnelMenuItem_Shortcut* opener = dynamic_cast<CVarnelMenuItem_Shortcut*>(bar->Sections[0]->Items[0]);
    if (!opener) {
        printf("  (no folder shortcut)\n");
        bar->Release();
        return;
    }
    {
        // The menu is built once outside the timing, so the figure covers only making and deleting
        // the section. Each section is deleted before the menu it was given is released.
        CShellFolderMenu* menu = new CShellFolderMenu(1);
        menu->SetFolder(folder.c_str());
        menu->Build();
        BenchTime(report, "popup section of 500 entries filled", 3, [&] {
            CVarnelMenuSection_Folder* section =
                new CVarnelMenuSection_Folder(bar, -1, menu, menu->GetMenu(), 0, 0);
            delete section;
        });
        menu->Release();
    }

    CBenchTimes walk, painted, iconsIn, longestMessage, longestNull;
    int pendingAtPaint = 0;
    for (int round = 0; round < 4; round++) {
        double start = BenchNowMs();
        BenchWalkFolder(folder);
        walk.Add(BenchNowMs() - start);
        SetRecentlyActivatedWindow(NULL);
        start = BenchNowMs();
        opener->TrackPopupMenu(0);
        CVarnelMenuObject* popup = opener->ChildBar;
        // Without a popup there is nothing to wait for, and the round's result is -1.
        const double shown = popup ? BenchPumpUntil(start, [&] { return popup->Window && BenchIsPainted(popup->Window); })
                                   : -1;
        painted.Add(shown);
        // Read straight after the first paint, before any more messages are pumped. Each round
        // overwrites it, so the line printed at the end describes the last round.
        pendingAtPaint = GetPendingEntryIconCount();
        CNullProbe probe;
        probe.window = popup ? popup->Window : NULL;
        HANDLE thread = probe.window ? CreateThread(NULL, 0, CNullProbe::Run, &probe, 0, NULL) : NULL;
        double longest = 0;
        for (;;) {
            if (!GetPendingEntryIconCount())
                break;
            // The limit counts from the press and ends the wait after 60 seconds even if some
            // icons never arrive.
            if (BenchNowMs() - start > 60000)
                break;
            MSG msg;
            if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                // While one message is being dispatched, this thread handles no other posted
                // message, so the longest dispatch shows how long the bar can stand still.
                const double before = BenchNowMs();
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                const double took = BenchNowMs() - before;
                if (took > longest)
                    longest = took;
            } else {
                // Waits at most 1 ms, so the pending count is looked at again even when no message
                // comes.
                MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
            }
        }
        iconsIn.Add(BenchNowMs() - start);
        // The flag has to be set before the wait below, because the probe thread leaves its loop
        // only when it sees it.
        probe.stop = 1;
        if (thread) {
            // The probe may be waiting on this thread: keep answering until it ends.
            while (MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
                MSG msg;
                while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
            }
            CloseHandle(thread);
        }
        longestMessage.Add(longest);
        longestNull.Add(probe.longest);
        // ChildBar is read again and the earlier popup pointer is not used, since the popup may
        // have closed while messages were pumped.
        if (opener->ChildBar)
            opener->ClosePopupBar();
        const double closed = BenchNowMs();
        // Pumps for 200 ms so that work left from closing the popup does not fall into the next
        // round's times.
        BenchPumpUntil(closed, [&] { return BenchNowMs() - closed > 200; });
    }
    walk.Report(report, "FindFirstFile walk (floor), same rounds");
    painted.Report(report, "press to popup shown and painted");
    // A walk of 10 ms and a popup of 30 ms print as 3.00 x the floor; a walk time of zero prints
    // 0.00 and avoids the division.
    printf("  %-48s %6.2f x the floor (fastest)\n", "", walk.fastest > 0 ? painted.fastest / walk.fastest : 0.0);
    printf("  (%d entry icons still to come when it was painted)\n", pendingAtPaint);
    iconsIn.Report(report, "press to every painted entry's icon in");
    longestMessage.Report(report, "longest message while icons fill in");
    longestNull.Report(report, "longest WM_NULL wait (other thread)");
    bar->Release();
    DestroyWindow(owner);
    DeleteFileA(barPath.c_str());
    BenchRemoveFolder(folder);
    CoUninitialize();
}

CBenchRegistration folderPopupCase("folderpopup", RunFolderPopupBench);

}  // namespace
