// The skin importer follows the desktop menu's skin; the real skin-editor stand-in is started,
// reports its skin and is brought forward instead of started twice.
#include "app/app_messages.h"
#include "app/app_with_theme.h"
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "app/skin_editor_bridge.h"
#include "app/skin_importer.h"
#include "app/startup.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "skin/skin_cache.h"
#include "state/global_options.h"
#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/path_helpers.h"
#include "support/text_helpers.h"
#include "test_support/test_env.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct StartCall {
    std::string file, parameters;
};
std::vector<StartCall> Starts;
HANDLE StartingProcess; // stands for an importer that has not made its window yet

// Takes the place of the real start: it notes the call and returns a handle as a process start
// would. The handle is a duplicate, so the receiver may close it while StartingProcess stays valid
// for further starts.
HANDLE RecordStart(const char* file, const char* parameters)
{
    Starts.push_back({file, parameters});
    HANDLE copy = NULL;
    DuplicateHandle(GetCurrentProcess(), StartingProcess, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return copy;
}

// What was posted to the stand-in importer window so far. Only its own queue is read: the bars'
// posted follow-ups of a theme load are slow to run and of no concern here.
std::vector<UINT> ImporterMessages(HWND importer)
{
    std::vector<UINT> messages;
    MSG msg;
    // A null window would make PeekMessageA read messages of the whole thread, so it is ruled out
    // first. Messages read are removed, and each call therefore reports just what came since the
    // last one.
    while (importer && PeekMessageA(&msg, importer, 0, 0, PM_REMOVE))
        if (msg.message == WM_SKINIMPORTERUPDATE || msg.message == RegisterWindowMessageA(LVSTR_EXITVXCONVERTER))
            messages.push_back(msg.message);
    return messages;
}

// Waits for cond while answering what other processes send, leaving posted messages queued.
bool WaitAnsweringSent(const std::function<bool()>& cond, DWORD timeoutMs)
{
    // The unsigned difference stays right when the tick count wraps round to 0.
    DWORD start = GetTickCount();
    // The condition is tested before the time, so it gets one check even with a limit of 0.
    while (!cond()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MSG msg;
        // Peeking lets this thread answer messages sent from other processes. The window value -1
        // limits the search to messages without a window, and PM_NOREMOVE leaves even those in the
        // queue.
        PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE);
        // Sleeps until something is sent, but at most 10 ms, because cond may depend on a file or
        // a process that sends nothing.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_SENDMESSAGE);
    }
    return true;
}

// The two texts in brackets tell a missing key from a missing value. A value that does not fit
// into 400 bytes fails the query and reads as "(none)" too.
std::string ReadMachineValue(const char* name)
{
    HKEY key = OpenMachineSettingsKey();
    if (!key)
        return "(no key)";
    char value[400];
    DWORD type = 0, size = sizeof(value);
    LONG rc = RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(value) : "(none)";
}

// A null value deletes the entry; that it may not exist is no error here.
void WriteMachineValue(const char* name, const char* value)
{
    HKEY key = OpenMachineSettingsKey();
    ASSERT_NE((HKEY)NULL, key);
    if (value)
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
    else
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// A theme of the test's own in a folder.
class AppWithTheme : public lvtest::AppWithTheme {
protected:
    // A theme in folder whose desktop menu and one toolbar use the skin at skinPath (relative).
    std::string WriteTheme(const lvtest::CTempFolder& folder, const char* skinPath)
    {
        // CreateDirectoryA makes one level at a time, so the parent folder comes first.
        CreateDirectoryA(folder.File("Skins").c_str(), NULL);
        CreateDirectoryA(folder.File("Skins\\VexilarSkins").c_str(), NULL);
        CreateDirectoryA(folder.File("Skins\\Plain").c_str(), NULL);
        folder.Write(skinPath, "[General]\r\nSkinName=S\r\nItemHeight=22\r\n");
        folder.Write("Menu.lvbar", "[Object]\r\nTitle=Desktop Menu\r\nDisplayVertically=1\r\n"
                                   "[Section1]\r\nProperties.Type=Default\r\nItem1.Title=One\r\n");
        folder.Write("Quick.lvbar", "[Object]\r\nTitle=Quick\r\nDisplayVertically=0\r\nLastPos.x=40\r\nLastPos.y=40\r\n"
                                    "LastSize.cx=240\r\nLastSize.cy=30\r\n[Section1]\r\nProperties.Type=Default\r\n"
                                    "Item1.Title=Home\r\n");
        // The skin path is used twice: above as the place where the file is written, and here as
        // the relative name both bars refer to. The folder in it decides whether the importer is
        // wanted.
        return folder.Write("T.lvtheme", std::string("[Theme Info]\r\nName=T\r\nLVVersion=200\r\nAutoSaveOption=2\r\n"
                                                     "[OpenBars]\r\nBar1=Menu.lvbar\r\nSkinForBar1=") +
                                             skinPath + "\r\nBar2=Quick.lvbar\r\nSkinForBar2=" + skinPath + "\r\n");
    }
};

// Runs the importer logic with a recorded start in place of a real process. The importer's values
// are machine-wide, so they are set to a known state before each case and removed after it.
class SkinImporter : public AppWithTheme {
protected:
    void SetUp() override
    {
        Starts.clear();
        // Nothing signals this event, so a wait on it behaves like one on a process that is still
        // running.
        StartingProcess = CreateEventA(NULL, TRUE, FALSE, NULL);
        // Installed before the base SetUp, so that a start during the program's own start-up would
        // be recorded too.
        g_SkinImporterSeams.Start = RecordStart;
        for (const char* name : {SKIN_IMPORTER_DESTINATION, SKIN_IMPORTER_REPOSITORY})
            WriteMachineValue(name, NULL);
        // An old entry is left on purpose: the cases check that starting or redirecting the
        // importer clears it.
        WriteMachineValue(SKIN_IMPORTER_LAST_CONVERTED, "old.vxskin");
        AppWithTheme::SetUp();
    }
    void TearDown() override
    {
        AppWithTheme::TearDown();
        if (m_importer)
            DestroyWindow(m_importer);
        // Must come before the handle is closed and while the recording start is still installed.
        TellSkinImporterToExit(); // forgets the stand-in process
        ResetSkinImporterSeams();
        CloseHandle(StartingProcess);
        for (const char* name : {SKIN_IMPORTER_DESTINATION, SKIN_IMPORTER_REPOSITORY, SKIN_IMPORTER_LAST_CONVERTED})
            WriteMachineValue(name, NULL);
    }
    // Makes the window by which a running importer is recognised. The class name is the test's
    // own, so the title is what identifies it. Its messages stay in this thread's queue until
    // ImporterMessages reads them.
    void OpenImporterWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "TestImporter";
        RegisterClassA(&wc);
        m_importer = CreateWindowExA(0, wc.lpszClassName, SKIN_IMPORTER_TITLE, WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                     wc.hInstance, NULL);
        ASSERT_NE((HWND)NULL, m_importer);
    }
    HWND m_importer = NULL;
};

TEST_F(SkinImporter, DesktopMenuOnAConvertedSkinStartsItOnceAndWritesItsFolders)
{
    lvtest::CTempFolder folder;
    // Both bars of the theme use the converted skin, yet the load must lead to a single start.
    ASSERT_EQ(1, LoadThemeFile(WriteTheme(folder, "Skins\\VexilarSkins\\v.lvskin").c_str(), 0));
    ASSERT_EQ(1u, Starts.size()) << "the updates of one load start one importer";
    EXPECT_EQ(std::string(GetAppFolder()) + "VXSkinImport\\VX3ToLVSkinConverter.exe", Starts[0].file);
    EXPECT_EQ(" -velmora", Starts[0].parameters);
    // The destination is the folder of the skin inside the current theme, written out in full and
    // without a closing backslash.
    EXPECT_EQ(std::string(GetCurrentThemeFolder()) + "Skins\\VexilarSkins", ReadMachineValue(SKIN_IMPORTER_DESTINATION));
    EXPECT_EQ(std::string(GetAppFolder()) + "VXSkinImport\\SkinRepository", ReadMachineValue(SKIN_IMPORTER_REPOSITORY));
    EXPECT_EQ("(none)", ReadMachineValue(SKIN_IMPORTER_LAST_CONVERTED));

    // Running: the same folder posts nothing, another folder posts the update.
    OpenImporterWindow();
    // The destination in the registry already matches the theme, so there is nothing to tell the
    // importer.
    UpdateSkinImporter();
    EXPECT_EQ(1u, Starts.size());
    EXPECT_TRUE(ImporterMessages(m_importer).empty());
    // Both values are made stale, so the next update has to correct the folder, clear the last
    // converted skin and post one message.
    WriteMachineValue(SKIN_IMPORTER_LAST_CONVERTED, "old.vxskin");
    WriteMachineValue(SKIN_IMPORTER_DESTINATION, "C:\\Elsewhere\\Skins\\VexilarSkins");
    UpdateSkinImporter();
    EXPECT_EQ(std::vector<UINT>{WM_SKINIMPORTERUPDATE}, ImporterMessages(m_importer));
    EXPECT_EQ(std::string(GetCurrentThemeFolder()) + "Skins\\VexilarSkins", ReadMachineValue(SKIN_IMPORTER_DESTINATION));
    EXPECT_EQ("(none)", ReadMachineValue(SKIN_IMPORTER_LAST_CONVERTED));
    // With its window open, the importer is told of the change instead of being started again.
    EXPECT_EQ(1u, Starts.size());

    // A theme without such a skin ends it.
    lvtest::CTempFolder plain;
    // The window is still open from before, so it must receive the exit request and nothing else.
    ASSERT_EQ(1, LoadThemeFile(WriteTheme(plain, "Skins\\Plain\\p.lvskin").c_str(), 0));
    EXPECT_EQ(std::vector<UINT>{RegisterWindowMessageA(LVSTR_EXITVXCONVERTER)}, ImporterMessages(m_importer));
    EXPECT_EQ(1u, Starts.size());
}

TEST_F(SkinImporter, ClosingTheProgramEndsIt)
{
    OpenImporterWindow();
    // The main window's end alone has to send the request; no theme is loaded or closed by the
    // test here.
    DestroyWindow(m_main);
    EXPECT_EQ(std::vector<UINT>{RegisterWindowMessageA(LVSTR_EXITVXCONVERTER)}, ImporterMessages(m_importer));
    EXPECT_TRUE(Starts.empty());
}

// The real stand-in, told to exit while it is still starting: it ends instead of running on.
TEST_F(SkinImporter, StoppedWhileStartingItStillEnds)
{
    char program[MAX_PATH];
    ASSERT_TRUE(GetModuleDirectory(program));
    // A backslash is added just where the folder does not end in one, as a drive's root does.
    const std::string log = std::string(program) + (program[strlen(program) - 1] == '\\' ? "" : "\\") +
                            "VXSkinImport\\VX3ToLVSkinConverter.log";
    // A log from an earlier run could already contain the word awaited below.
    DeleteFileA(log.c_str());
    // Puts the real start back in place of RecordStart, so a process is really launched.
    ResetSkinImporterSeams();
    lvtest::CTempFolder folder;
    ASSERT_EQ(1, LoadThemeFile(WriteTheme(folder, "Skins\\VexilarSkins\\v.lvskin").c_str(), 0));
    // Called directly after the load, when the new process has hardly had time to make a window
    // that could receive a message.
    TellSkinImporterToExit();
    // The result is not checked here; the expectations below fail with the log's text, which says
    // more than a time-out.
    WaitAnsweringSent([&] { return lvtest::ReadWholeFile(log).find("exit") != std::string::npos; }, 10000);
    std::string text = lvtest::ReadWholeFile(log);
    EXPECT_NE(std::string::npos, text.find("command line:")) << text;
    EXPECT_NE(std::string::npos, text.find(" -velmora")) << text;
    EXPECT_NE(std::string::npos, text.find("exit")) << text;
}

int ExecuteCount;
INT_PTR (*RealExecute)(const char*, const char*, const char*, int);
// Counts a start and passes it on, so the editor really opens. RealExecute has to be set first.
INT_PTR CountExecute(const char* file, const char* parameters, const char* directory, int show)
{
    ++ExecuteCount;
    return RealExecute(file, parameters, directory, show);
}

// The stand-in editor beside the test program, installed by its registry value.
class SkinEditorStandIn : public AppWithTheme {
protected:
    void SetUp() override
    {
        char program[MAX_PATH];
        ASSERT_TRUE(GetModuleDirectory(program));
        // Kept without a closing backslash, because the paths below are joined with one of their
        // own.
        folder = program;
        if (!folder.empty() && folder.back() == '\\')
            folder.pop_back();
        ASSERT_TRUE(lvtest::FileExists(folder + "\\Tessaly.exe"));
        DeleteFileA((folder + "\\Tessaly.log").c_str());
        HKEY key;
        // Opens the key if it exists already. Writing to the machine's part of the registry needs
        // the matching rights.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, SKIN_EDITOR_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &key, NULL));
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(folder.size() + 1));
        RegCloseKey(key);
        AppWithTheme::SetUp();
    }
    void TearDown() override
    {
        // Done before the base TearDown, while the program's windows can still answer what a
        // closing editor sends.
        CloseEditors();
        AppWithTheme::TearDown();
        ResetSkinEditorSeams();
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SKIN_EDITOR_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            // Only the value is removed; the key itself stays.
            RegDeleteValueA(key, "Path");
            RegCloseKey(key);
        }
    }
    // However a test ends, no editor it started outlives it: a left-over editor keeps the test's
    // output open, and the run would wait for it until its time-out.
    static void CloseEditors()
    {
        // Each round deals with one window, and the loop ends early when none is found; the limit
        // keeps a window that will not go from holding up the run.
        for (int tries = 0; tries < 4; tries++) {
            HWND editor = FindWindowA("TTSLMainForm", NULL);
            if (!editor)
                return;
            DWORD id = 0;
            GetWindowThreadProcessId(editor, &id);
            // Opened before the close request, since the process number may no longer be valid
            // once the editor has ended.
            HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
            PostMessageA(editor, WM_CLOSE, 0, 0);
            // Without a process handle, the window's disappearance is the best sign there is.
            if (!process) {
                WaitAnsweringSent([&] { return !IsWindow(editor); }, 5000);
                continue;
            }
            // A plain wait would leave messages from the closing editor unanswered, and both sides
            // could block each other. After five seconds the process is ended by force.
            if (!WaitAnsweringSent([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 5000))
                TerminateProcess(process, 1);
            // TerminateProcess returns before the process is gone; for one that ended by itself
            // this returns at once.
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    std::string folder;
};

TEST_F(SkinEditorStandIn, StartedOnceReportsItsSkinAndGivesItBackWhenClosed)
{

    lvtest::CTempFolder themeFolder;
    ASSERT_EQ(1, LoadThemeFile(WriteTheme(themeFolder, "Skins\\Plain\\p.lvskin").c_str(), 0));
    CVarnelMenuObject* bar = FindBar("Quick");
    ASSERT_TRUE(bar && bar->Skin);
    SKINDATA* skin = bar->Skin;
    // Reset before the real function is read: were CountExecute still installed, RealExecute would
    // point to it and it would call itself without end.
    ResetSkinEditorSeams();
    RealExecute = g_SkinEditorSeams.Execute;
    g_SkinEditorSeams.Execute = CountExecute;
    ExecuteCount = 0;

    EXPECT_EQ(1, EditSkinInEditor(skin->Path));
    EXPECT_EQ(1, ExecuteCount);
    // Overrides appears once the editor has reported back, so it is tested before its window is
    // asked for.
    ASSERT_TRUE(WaitAnsweringSent([&] { return skin->Overrides && skin->Overrides->GetEditorWindow(); }, 15000));
    HWND editor = skin->Overrides->GetEditorWindow();
    char className[64] = "";
    GetClassNameA(editor, className, sizeof(className));
    EXPECT_STREQ("TTSLMainForm", className);
    EXPECT_EQ(1, EditSkinInEditor(skin->Path));
    EXPECT_EQ(1, ExecuteCount) << "the open editor is brought forward, not started again";

    std::string log = lvtest::ReadWholeFile(folder + "\\Tessaly.log");
    // The path must arrive in quotes, so that one with spaces stays a single argument.
    EXPECT_NE(std::string::npos, log.find(std::string("started: \"") + skin->Path + "\""));
    EXPECT_NE(std::string::npos, log.find("received: <RegisterMessageTarget>"));

    PostMessageA(editor, WM_CLOSE, 0, 0);
    // Closing the editor makes the program drop the overrides, and the skin goes back to its own
    // values.
    ASSERT_TRUE(WaitAnsweringSent([&] { return !skin->Overrides; }, 15000));
    // Left unchecked: TearDown closes an editor that is still open after this.
    WaitAnsweringSent([&] { return !IsWindow(editor); }, 5000);
}

// The editor had the skin open before the program learned of it: it is asked, and told that
// edits cannot show, across the process boundary while the question is still waiting.
TEST_F(SkinEditorStandIn, OpenBeforeTheProgramIsToldEditsCannotShow)
{

    lvtest::CTempFolder themeFolder;
    std::string theme = WriteTheme(themeFolder, "Skins\\Plain\\p.lvskin");
    char skinPath[MAX_PATH];
    ASSERT_TRUE(PathCanonicalizeA(skinPath, themeFolder.File("Skins\\Plain\\p.lvskin").c_str()));
    // Started while no bar uses the skin: its report finds nothing to register.
    std::string commandLine = "\"" + folder + "\\Tessaly.exe\" \"" + skinPath + "\"";
    STARTUPINFOA startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    // CreateProcess takes the command line as a writable buffer, hence the address of the first
    // character and not c_str().
    ASSERT_TRUE(CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process));
    const std::string logPath = folder + "\\Tessaly.log";
    // The report must be over before the theme is loaded. Were a bar already using the skin, the
    // editor would be registered and the case would test nothing.
    ASSERT_TRUE(WaitAnsweringSent([&] { return lvtest::ReadWholeFile(logPath).find("sent: <SkinOpened>") != std::string::npos; }, 15000));

    ASSERT_EQ(1, LoadThemeFile(theme.c_str(), 0));
    CVarnelMenuObject* bar = FindBar("Quick");
    ASSERT_TRUE(bar && bar->Skin);
    // Loading the skin does not by itself connect it to an editor that is already open.
    EXPECT_EQ(nullptr, bar->Skin->Overrides);
    ExecuteCount = 0;
    ResetSkinEditorSeams();
    RealExecute = g_SkinEditorSeams.Execute;
    g_SkinEditorSeams.Execute = CountExecute;
    // The request gives 0 and starts nothing, because an editor already has this skin open but is
    // not registered for it.
    EXPECT_EQ(0, EditSkinInEditor(bar->Skin->Path));
    EXPECT_EQ(0, ExecuteCount);
    // The log is read while sent messages are answered, since the exchange runs between two
    // processes.
    ASSERT_TRUE(WaitAnsweringSent([&] { return lvtest::ReadWholeFile(logPath).find("received: <ShowMessage><64><Live Preview Not Available>") != std::string::npos; }, 5000));
    EXPECT_NE(std::string::npos, lvtest::ReadWholeFile(logPath).find("received: <GetOpenedSkin>"));

    HWND editor = FindWindowA("TTSLMainForm", NULL);
    if (editor)
        PostMessageA(editor, WM_CLOSE, 0, 0);
    // Waits for the process and not just its window, so the log file and the program are free for
    // the next case.
    WaitAnsweringSent([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

} // namespace
