// Text commands by WM_COPYDATA and the skin editor's live edits, through the real main window.
#include "app/app_messages.h"
#include "app/app_with_theme.h"
#include "app/component_hooks.h"
#include "app/main_window.h"
#include "app/skin_editor_bridge.h"
#include "app/startup.h"
#include "app/text_commands.h"
#include "bar/bar_list.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "skin/skin_cache.h"
#include "state/global_options.h"
#include "support/ini_section.h"
#include "support/text_helpers.h"
#include "test_support/test_env.h"
#include "themes/theme_lifecycle.h"
#include "themes/theme_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using lvtest::PumpUntil;

// The fixture's two editor windows and the hung peer share this class, so EditorProc serves them
// all and Received mixes their texts.
const char EditorClassName[] = "TTSLMainForm";

std::vector<std::string> Received;   // texts the test's editor window got
std::string EditorAnswer;            // what it answers to "<GetOpenedSkin>"

// Sends the text with two closing NULs, both counted in the size: "<Recalc>" has 8 characters and
// goes out as 10 bytes. SendMessageA returns after the receiver is done, so the local buffer lives
// long enough, and the result is the receiver's answer.
LRESULT SendCopyData(HWND to, HWND from, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    buffer.push_back('\0');
    COPYDATASTRUCT data = {0, static_cast<DWORD>(text.size() + 2), buffer.data()};
    return SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

// Plays the skin editor. For "<GetOpenedSkin>" it sends the answer back to the asking window
// before it returns, so the asker gets a nested WM_COPYDATA while its own send is still waiting.
// An empty EditorAnswer plays an editor that says nothing.
LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text(static_cast<const char*>(data->lpData));
        Received.push_back(text);
        if (text == "<GetOpenedSkin>" && !EditorAnswer.empty())
            SendCopyData(reinterpret_cast<HWND>(wParam), window, "<CurrentlyOpenedSkin><" + EditorAnswer + ">");
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What a start was asked to do. Null pointers are kept as "(null)", so a case can tell a null
// argument from an empty text.
struct ExecuteCall {
    std::string file, parameters, directory;
    int show;
};
std::vector<ExecuteCall> Executed;
// Follows the ShellExecute convention: a value above 32 is a success, so 42 passes and 2 means
// that the file was not found.
INT_PTR ExecuteResult = 42;
INT_PTR RecordExecute(const char* file, const char* parameters, const char* directory, int show)
{
    Executed.push_back({file ? file : "(null)", parameters ? parameters : "(null)", directory ? directory : "(null)", show});
    return ExecuteResult;
}

struct MessageCall {
    std::string text, caption;
    UINT flags;
};
std::vector<MessageCall> Messages;
// Answers OK at once, so no message box can stop the run.
int RecordMessage(HWND, const char* text, const char* caption, UINT flags)
{
    Messages.push_back({text, caption, flags});
    return IDOK;
}

// Has no ItemHeight, so a case can add its own line and change the height of the bar through the
// file.
const char SkinText[] = "[General]\r\nSkinName=T\r\nSkinHeight=22\r\nEdgeBuffer=2\r\n";
// The height the cases reckon from: an edit to 40 makes the bar 18 higher, a file with 30 makes it
// 8 higher.
const char ItemHeightLine[] = "ItemHeight=22\r\n";

// The editor's registry value, put back as it was after each case.
class CEditorKey {
public:
    CEditorKey() : m_had(0)
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SKIN_EDITOR_KEY, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            DWORD size = sizeof(m_saved);
            m_had = RegQueryValueExA(key, "Path", NULL, NULL, reinterpret_cast<BYTE*>(m_saved), &size) == ERROR_SUCCESS;
            RegCloseKey(key);
        }
        // Whatever the machine had, the case starts with no editor registered.
        Remove();
    }
    // Removes first and writes only if there was a value, so a machine without one is left without
    // one.
    ~CEditorKey()
    {
        Remove();
        if (m_had)
            Set(m_saved);
    }
    // Without the NUL the value is stored just as long as its text: "C:\NoNul" takes 8 bytes
    // instead of 9. The registry allows this, so a reader must not count on a closing NUL.
    void Set(const std::string& value, bool withNul = true)
    {
        HKEY key;
        // A failed ASSERT leaves only this method, not the test that called it.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, SKIN_EDITOR_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &key, NULL));
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + (withNul ? 1 : 0)));
        RegCloseKey(key);
    }
    // Deletes the value but leaves the key; a missing key is no error here.
    void Remove()
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SKIN_EDITOR_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Path");
            RegCloseKey(key);
        }
    }
private:
    int m_had;
    char m_saved[MAX_PATH + 1] = {};
};

// One main window and theme serve every case (making them is slow); each case starts from the
// skin as its file has it, with no editor registered.
class TextCommands : public testing::Test {
protected:
    // The settings key has to exist first, since the main window is started on it.
    static void SetUpTestSuite()
    {
        s_settings = new lvtest::CScratchKey;
        s_folder = new lvtest::CTempFolder;
        s_main = lvtest::StartMainWindow(*s_settings);
    }
    // The reverse order: the window ends before the folder and the key go.
    static void TearDownTestSuite()
    {
        lvtest::EndMainWindow(s_main);
        delete s_folder;
        delete s_settings;
    }
    void SetUp() override
    {
        ASSERT_NE((HWND)NULL, s_main);
        m_main = s_main;
        // Written anew for each case, because some cases change the file.
        m_skinPath = s_folder->Write("T.lvskin", std::string(SkinText) + ItemHeightLine);
        // The bar is there already unless this is the first case to run or an earlier one closed
        // the theme; then the theme is loaded again.
        m_bar = lvtest::FindBarByTitle("Quick");
        if (!m_bar) {
            s_folder->Write("Quick.lvbar", "[Object]\r\nTitle=Quick\r\nDisplayVertically=0\r\nAlwaysOnTop=0\r\n"
                                           "LastPos.x=40\r\nLastPos.y=40\r\nLastSize.cx=240\r\nLastSize.cy=30\r\n"
                                           "[Section1]\r\nProperties.Type=Default\r\nItem1.Title=Home\r\n");
            std::string theme = s_folder->Write("T.lvtheme", "[Theme Info]\r\nName=T\r\nLVVersion=200\r\n"
                                                             "AutoSaveOption=2\r\n[OpenBars]\r\nBar1=Quick.lvbar\r\n"
                                                             "SkinForBar1=T.lvskin\r\n");
            ASSERT_EQ(1, LoadThemeFile(theme.c_str(), 0));
            m_bar = lvtest::FindBarByTitle("Quick");
        }
        ASSERT_NE(nullptr, m_bar);
        ASSERT_NE(nullptr, m_bar->Skin);
        m_skin = m_bar->Skin;
        // The path as the loaded skin holds it. The cases use it for editor commands and for
        // looking the skin up, while m_skinPath serves to read the file and to reload it.
        m_canonical = m_skin->Path;
        // Drops the edits an earlier case left behind. ForgetSkinEditor gets the table while it
        // still exists; then the table is freed and the pointer cleared, so that the refresh below
        // reads the plain file.
        ForgetSkinEditor(m_skin->Overrides);
        delete m_skin->Overrides;
        m_skin->Overrides = NULL;
        FreeSkinEditorSectionName();
        // Brings the bar back to the file's values before the case measures it.
        ASSERT_EQ(1, RefreshBarsForSkin(m_canonical.c_str(), 2, NULL));

        WNDCLASSA wc = {};
        wc.lpfnWndProc = EditorProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = EditorClassName;
        RegisterClassA(&wc);
        // The title holds the skin's file name; the second window has the same class but an
        // unrelated title.
        m_editor = CreateWindowExA(0, EditorClassName, "Norvanta Tessaly - T.lvskin", WS_POPUP, 0, 0, 10, 10, NULL,
                                   NULL, wc.hInstance, NULL);
        m_other = CreateWindowExA(0, EditorClassName, "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        Received.clear();
        EditorAnswer.clear();
        Executed.clear();
        Messages.clear();
        ExecuteResult = 42;
        g_SkinEditorSeams.ShowMessage = RecordMessage;
        g_SkinEditorSeams.Execute = RecordExecute;
    }
    void TearDown() override
    {
        ResetSkinEditorSeams();
        // A case may have destroyed the editor and set the handle to NULL; the call then just
        // fails.
        DestroyWindow(m_editor);
        DestroyWindow(m_other);
    }
    // Height of the whole window, so a changed item height shows as the same difference here.
    int BarHeight() const
    {
        RECT r;
        GetWindowRect(m_bar->Window, &r);
        return r.bottom - r.top;
    }
    LRESULT Send(HWND from, const std::string& text) { return SendCopyData(m_main, from, text); }
    // Makes m_editor the registered editor of the skin. This also puts "<RegisterMessageTarget>"
    // into Received, so cases that count texts afterwards clear it first.
    void OpenInEditor()
    {
        ASSERT_EQ(0, Send(m_editor, "<SkinOpened><" + m_canonical + ">"));
        ASSERT_NE(nullptr, m_skin->Overrides);
    }

    static lvtest::CScratchKey* s_settings;
    static lvtest::CTempFolder* s_folder;
    static HWND s_main;
    HWND m_main = NULL, m_editor = NULL, m_other = NULL;
    CVarnelMenuObject* m_bar = NULL;
    SKINDATA* m_skin = NULL;
    std::string m_skinPath, m_canonical;
};

lvtest::CScratchKey* TextCommands::s_settings;
lvtest::CTempFolder* TextCommands::s_folder;
HWND TextCommands::s_main;

TEST(SkinEditorCommandParse, SplitsFieldsInPlace)
{
    // NULL means that the field is missing, "" that it is there but empty: "<SkinName>" with
    // nothing behind it gives an empty third argument. The third argument takes the rest of the
    // text, brackets included. "bracketed" tells only that the text starts with a bracket, so a
    // broken command still gives 1.
    struct Case {
        const char* text;
        int bracketed;
        const char *command, *arg1, *arg2, *arg3;
    } cases[] = {
        {"<WriteKey><General><SkinHeight>40", 1, "WriteKey", "General", "SkinHeight", "40"},
        {"<WriteKey><General><SkinName>a<b>c", 1, "WriteKey", "General", "SkinName", "a<b>c"},
        {"<WriteKey><General><SkinName>", 1, "WriteKey", "General", "SkinName", ""},
        {"<Recalc>", 1, "Recalc", NULL, NULL, NULL},
        {"<SkinOpened><C:\\Skins\\a b.lvskin>", 1, "SkinOpened", "C:\\Skins\\a b.lvskin", NULL, NULL},
        {"<Recalc", 1, NULL, NULL, NULL, NULL},
        {"<WriteKey><General><SkinHeight", 1, "WriteKey", "General", NULL, NULL},
        {"<DeleteKey>General<SkinHeight>", 1, "DeleteKey", NULL, NULL, NULL},
        {"<>", 1, "", NULL, NULL, NULL},
        {"ReloadSkin C:\\a.lvskin", 0, NULL, NULL, NULL, NULL},
        {"", 0, NULL, NULL, NULL, NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The parser cuts the text in place, so it needs a writable copy with its NUL. The fields
        // it returns point into this buffer, which therefore has to outlive them.
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        SkinEditorCommand command;
        EXPECT_EQ(c.bracketed, ParseSkinEditorCommand(text.data(), &command));
        const char* expected[] = {c.command, c.arg1, c.arg2, c.arg3};
        const char* got[] = {command.Command, command.Arg1, command.Arg2, command.Arg3};
        for (int i = 0; i < 4; ++i) {
            if (!expected[i])
                EXPECT_EQ(nullptr, got[i]) << "field " << i;
            else if (got[i])
                EXPECT_STREQ(expected[i], got[i]) << "field " << i;
            else
                ADD_FAILURE() << "field " << i << " missing";
        }
    }
}

TEST_F(TextCommands, EditorEditsShowAtOnceAndCloseBringsTheFileBack)
{
    // Read before any edit, so the later comparison shows that the edits stay in memory.
    const std::string before = lvtest::ReadWholeFile(m_skinPath);
    const int height = BarHeight();
    OpenInEditor();
    ASSERT_EQ(1u, Received.size());
    EXPECT_EQ("<RegisterMessageTarget>", Received[0]);
    EXPECT_EQ(reinterpret_cast<HANDLE>(m_skin->Overrides), GetPropA(m_editor, LV_SKIN_EDITOR_TABLE_PROP));
    EXPECT_EQ(m_editor, m_skin->Overrides->GetEditorWindow());

    EXPECT_EQ(0, Send(m_editor, "<WriteKey><General><ItemHeight>40"));
    EXPECT_EQ(height, BarHeight()) << "nothing moves before an update command";
    EXPECT_EQ(0, Send(m_editor, "<UpdateIniOnly>"));
    // The new value is read into the skin at once, but the bar keeps its size until a command that
    // lays it out.
    EXPECT_EQ(40, m_skin->ItemHeight);
    EXPECT_EQ(height, BarHeight()) << "an ini-only update lays nothing out";
    EXPECT_EQ(0, Send(m_editor, "<Recalc>"));
    // 40 instead of 22 makes the bar 18 higher.
    EXPECT_EQ(height + 18, BarHeight());
    EXPECT_STREQ("General", GetLastEditedSection());
    EXPECT_EQ(before, lvtest::ReadWholeFile(m_skinPath)) << "the skin file stays as it was";

    EXPECT_EQ(0, Send(m_editor, "<SkinClosed><" + m_canonical + ">"));
    // Closing frees the table, takes the property off the editor's window and reads the file
    // again, so item height and bar are back at their old values.
    EXPECT_EQ(nullptr, m_skin->Overrides);
    EXPECT_EQ(nullptr, GetPropA(m_editor, LV_SKIN_EDITOR_TABLE_PROP));
    EXPECT_EQ(22, m_skin->ItemHeight);
    EXPECT_EQ(height, BarHeight());
    FreeSkinEditorSectionName();
    EXPECT_EQ(nullptr, GetLastEditedSection());
}

TEST_F(TextCommands, EditsKeepTheirTextAndDeletionsAreRecorded)
{
    OpenInEditor();
    // Answers 1, where the edits and updates answer 0.
    EXPECT_EQ(1, Send(m_editor, "<NoUpdate>"));
    Send(m_editor, "<WriteKey><General><SkinName>a<b>c");
    // Command names are taken in any case; here one is in small letters and the next in capitals.
    Send(m_editor, "<deletekey><Normal><Image>");
    Send(m_editor, "<DELETESECTION><Selected>");
    CIniOverrides* table = m_skin->Overrides;
    // A write, a deleted key and a deleted section take one entry each. The deletions have to be
    // entries too, or the file's values would show through.
    EXPECT_EQ(3, table->GetCount());
    EXPECT_STREQ("a<b>c", table->Lookup("General", "SkinName", "def", NULL));
    EXPECT_STREQ("def", table->Lookup("Normal", "Image", "def", NULL));
    EXPECT_STREQ("def", table->Lookup("Selected", "Anything", "def", NULL));
    EXPECT_STREQ("Selected", GetLastEditedSection());
    Send(m_editor, "<RedrawOnly>");
    EXPECT_STREQ("a<b>c", m_skin->SkinName);

    // The table holds 1,000 edits; more are dropped, nothing else happens.
    for (int i = 0; i < 1005; ++i)
        Send(m_editor, "<WriteKey><Extra><Key" + std::to_string(i) + ">1");
    // Three entries were there before, so Key0 to Key996 fill the table and the last eight, Key997
    // to Key1004, are dropped.
    EXPECT_EQ(1000, table->GetCount());
    EXPECT_EQ(nullptr, table->Lookup("Extra", "Key1000", NULL, NULL));
    // A full table still works: the update goes through and the earlier edit holds.
    Send(m_editor, "<Recalc>");
    EXPECT_STREQ("a<b>c", m_skin->SkinName);
}

// Which updates throw the bar's cached background away: a redraw only after a background edit,
// a layout also when no section was edited yet.
TEST_F(TextCommands, UpdatesDropTheCachedBackgroundAsTheirSectionSays)
{
    OpenInEditor();
    // The order of the steps matters, because the section edited last is remembered from one step
    // to the next. The first step needs that memory empty, as SetUp left it. The lower-case
    // section name shows that case does not count.
    struct Step {
        const char* edit; // null: none
        const char* update;
        bool dropped;
    } steps[] = {
        {NULL, "<Recalc>", true},
        {"<WriteKey><General><SkinName>B", "<RedrawOnly>", false},
        {"<WriteKey><General><SkinName>C", "<Recalc>", false},
        {"<WriteKey><TaskbarBackgroundSkin><LeftWidth>3", "<RedrawOnly>", true},
        {"<WriteKey><taskbarbackgroundskin><LeftWidth>4", "<Repaint>", true},
        {"<WriteKey><General><SkinName>D", "<UpdateIniOnly>", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.update);
        // Makes sure that a cached background exists, so there is something to keep or to drop.
        m_bar->UpdateToDrawBitmap(NULL, NULL, NULL);
        HBITMAP before = m_bar->CachedBackground;
        ASSERT_NE((HBITMAP)NULL, before);
        if (step.edit)
            Send(m_editor, step.edit);
        Send(m_editor, step.update);
        // Draws again after the update; another bitmap handle than before means that the old one
        // was dropped.
        m_bar->UpdateToDrawBitmap(NULL, NULL, NULL);
        EXPECT_EQ(step.dropped, m_bar->CachedBackground != before);
    }
}

TEST_F(TextCommands, BadOrForeignCommandsChangeNothing)
{
    const int height = BarHeight();
    OpenInEditor();
    // The genuine handle, which some cases copy onto the other window: carrying it must not make
    // that window the skin's editor.
    HANDLE realMark = GetPropA(m_editor, LV_SKIN_EDITOR_TABLE_PROP);
    // The sender is held as a pointer to the fixture's handle, and NULL stands for no sender. The
    // marks try both a copy of the real table's handle and a value that belongs to no table.
    struct Case {
        const char* name;
        HWND* from;
        HANDLE mark; // put on the sender first (0 leaves it as it is)
        const char* text;
    } cases[] = {
        {"missing closing bracket", &m_editor, 0, "<WriteKey><General><ItemHeight"},
        {"missing key", &m_editor, 0, "<WriteKey><General>"},
        {"delete without key", &m_editor, 0, "<DeleteKey><General>"},
        {"delete section without name", &m_editor, 0, "<DeleteSection>"},
        {"unknown command", &m_editor, 0, "<WriteKeys><General><ItemHeight>40"},
        {"no command bracket", &m_editor, 0, "<WriteKey"},
        {"no sender", NULL, 0, "<WriteKey><General><ItemHeight>40"},
        {"sender without property", &m_other, 0, "<WriteKey><General><ItemHeight>40"},
        {"copied property", &m_other, realMark, "<WriteKey><General><ItemHeight>40"},
        {"made-up property", &m_other, reinterpret_cast<HANDLE>(0x7FFE0000), "<WriteKey><General><ItemHeight>40"},
        {"foreign close", &m_other, realMark, NULL},
        {"too long a path", &m_other, 0, NULL},
    };
    // Far longer than MAX_PATH (260). This text and the close command hold values known only at
    // run time, so they are filled in by index: 10 and 11 must stay the last two rows.
    const std::string longOpen = "<SkinOpened><" + std::string(400, 'a') + ".lvskin>";
    cases[11].text = longOpen.c_str();
    const std::string closeText = "<SkinClosed><" + m_canonical + ">";
    cases[10].text = closeText.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND from = c.from ? *c.from : NULL;
        if (c.mark)
            SetPropA(from, LV_SKIN_EDITOR_TABLE_PROP, c.mark);
        EXPECT_EQ(0, Send(from, c.text));
        // An edit taken by mistake would show only after an update, so one follows each command
        // that has a sender.
        if (from)
            Send(from, "<Recalc>");
        // Taken off the other window only; the real editor needs its property for the cases that
        // follow.
        RemovePropA(m_other, LV_SKIN_EDITOR_TABLE_PROP);
        ASSERT_NE(nullptr, m_skin->Overrides);
        // Still no entries, and still the same editor: the sender has neither changed the table
        // nor taken it over.
        EXPECT_EQ(0, m_skin->Overrides->GetCount());
        EXPECT_EQ(m_editor, m_skin->Overrides->GetEditorWindow());
    }
    Send(m_editor, "<Recalc>");
    EXPECT_EQ(height, BarHeight());
    EXPECT_EQ(22, m_skin->ItemHeight);
}

TEST_F(TextCommands, FreedSkinClearsTheEditorProperty)
{
    OpenInEditor();
    ASSERT_NE(nullptr, GetPropA(m_editor, LV_SKIN_EDITOR_TABLE_PROP));
    // Frees the skin and its bars, so m_skin and m_bar must not be used after this. The next SetUp
    // finds no bar and loads the theme again.
    CloseThemeWithoutSaving();
    EXPECT_EQ(nullptr, FindLoadedSkin(m_canonical.c_str()));
    EXPECT_EQ(nullptr, GetPropA(m_editor, LV_SKIN_EDITOR_TABLE_PROP));
    // A late command from an editor whose table is gone is answered with 0 and does nothing.
    EXPECT_EQ(0, Send(m_editor, "<Recalc>"));
}

TEST_F(TextCommands, PlainTextsReloadSkinsAndTouchNoOtherPath)
{
    const int height = BarHeight();
    // 30 instead of 22: the reload has to make the bar 8 higher.
    s_folder->Write("T.lvskin", std::string(SkinText) + "ItemHeight=30\r\n");
    // The file time may not have moved: the command reloads whatever it says.
    EXPECT_EQ(1, Send(NULL, "ReloadSkin " + m_skinPath));
    EXPECT_EQ(height + 8, BarHeight());
    s_folder->Write("T.lvskin", std::string(SkinText) + ItemHeightLine);
    // The path works with quotes around it as well as without.
    EXPECT_EQ(1, Send(NULL, "ReloadSkin \"" + m_skinPath + "\""));
    EXPECT_EQ(height, BarHeight());

    const std::string missing = s_folder->File("made.lvskin");
    // 310 characters in all, more than MAX_PATH.
    const std::string longPath = "C:\\" + std::string(300, 'a') + ".lvskin";
    // Neither a command without its path nor a text that is no command may change anything. All of
    // these are answered with 1, unlike the bracketed edits.
    const char* texts[] = {"Configure", "cONFIGURE", "some file.lvtheme", "", "ReloadSkin ", "ReloadSkin"};
    for (const char* text : texts)
        EXPECT_EQ(1, Send(NULL, text)) << text;
    EXPECT_EQ(1, Send(NULL, "ReloadSkin " + missing));
    EXPECT_EQ(1, Send(NULL, "ReloadSkin " + longPath));
    EXPECT_EQ(1, Send(m_other, missing));
    // Naming a missing file must not create it.
    EXPECT_FALSE(lvtest::FileExists(missing));
    EXPECT_EQ(height, BarHeight());
}

TEST_F(TextCommands, SendTextCommandAnswersNestedAndGivesUpOnMissingArguments)
{
    // Without a window or a text, nothing is sent: Received ends up with the one text of the third
    // call.
    EXPECT_EQ(0, SendTextCommand(NULL, "<GetOpenedSkin>"));
    EXPECT_EQ(0, SendTextCommand(m_editor, NULL));
    EXPECT_EQ(1, SendTextCommand(m_editor, "<GetOpenedSkin>"));
    ASSERT_EQ(1u, Received.size());
    EXPECT_EQ("<GetOpenedSkin>", Received[0]);
}

// Shared by the test and the peer's thread, and kept on the test's stack, so the test must wait
// for the thread before it returns.
struct HungPeer {
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE release = CreateEventA(NULL, TRUE, FALSE, NULL);
    HWND window = NULL;
};

// The window belongs to this thread, so a message sent to it waits until this thread takes
// messages.
DWORD WINAPI HungPeerThread(LPVOID param)
{
    HungPeer* p = static_cast<HungPeer*>(param);
    p->window = CreateWindowExA(0, EditorClassName, "hung", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL),
                                NULL);
    SetEvent(p->ready);
    // Longer than the 10 seconds the test allows, so the sender cannot be saved by the peer waking
    // up by itself.
    WaitForSingleObject(p->release, 30000); // takes no messages meanwhile
    MSG msg;
    // PeekMessageA also delivers messages sent from other threads, so whatever still waits for the
    // window is handled before it is destroyed.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    DestroyWindow(p->window);
    return 0;
}

// A peer whose thread stopped answering: the command gives up instead of waiting for ever.
TEST(SendTextCommandPeer, GivesUpOnAHungPeer)
{
    // This test has no fixture and may run by itself, so it registers the class too; if the class
    // exists already, the call just fails.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = EditorClassName;
    RegisterClassA(&wc);
    HungPeer peer;
    HANDLE thread = CreateThread(NULL, 0, HungPeerThread, &peer, 0, NULL);
    ASSERT_NE((HANDLE)NULL, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(peer.ready, 5000));
    DWORD start = GetTickCount();
    EXPECT_EQ(0, SendTextCommand(peer.window, "<GetOpenedSkin>"));
    EXPECT_LT(GetTickCount() - start, 10000u);
    // Having taken no message for that long, this thread counts as hung to the system until it
    // takes one again: low-level hooks of later tests would be passed over.
    lvtest::PumpFor(0);
    // Wakes the peer so that it can destroy its window. The wait that follows keeps the peer's
    // data and events alive until the thread is done with them.
    SetEvent(peer.release);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(peer.ready);
    CloseHandle(peer.release);
}

TEST_F(TextCommands, EditorPathComesFromTheMachineKey)
{
    CEditorKey key;
    char path[MAX_PATH];
    // A failure also empties the buffer, so a caller cannot go on with leftover text.
    EXPECT_EQ(0, GetSkinEditorPath(path, sizeof(path)));
    EXPECT_STREQ("", path);
    key.Set("C:\\Tools\\Tessaly");
    EXPECT_EQ(1, GetSkinEditorPath(path, sizeof(path)));
    EXPECT_STREQ("C:\\Tools\\Tessaly\\Tessaly.exe", path);
    // Stored without its closing NUL, the folder must still be joined cleanly with the program
    // name.
    key.Set("C:\\NoNul", false);
    EXPECT_EQ(1, GetSkinEditorPath(path, sizeof(path)));
    EXPECT_STREQ("C:\\NoNul\\Tessaly.exe", path);
    // The folder has 253 characters and "\Tessaly.exe" adds 12, so the 265 do not fit into the 260
    // bytes of the buffer.
    key.Set("C:\\" + std::string(250, 'x'));
    EXPECT_EQ(0, GetSkinEditorPath(path, sizeof(path))) << "never a cut path";
    EXPECT_STREQ("", path);
    // An empty value counts as no editor, instead of giving a path without a folder.
    key.Set("");
    EXPECT_EQ(0, GetSkinEditorPath(path, sizeof(path)));
}

TEST_F(TextCommands, EditSkinWithoutTheEditorExplains)
{
    CEditorKey key;
    // The key object has just removed the registered path, so nothing can be started and the user
    // gets a message.
    EXPECT_EQ(0, EditSkinInEditor(m_canonical.c_str()));
    ASSERT_EQ(1u, Messages.size());
    EXPECT_EQ("Cannot Edit Skin", Messages[0].caption);
    EXPECT_EQ(0x50040u, Messages[0].flags);
    EXPECT_EQ(0u, Messages[0].text.find("The program Tessaly is needed to easily edit skins in Lunavex.\n"));
    EXPECT_TRUE(Executed.empty());
}

TEST_F(TextCommands, EditSkinStartsTheEditorWithTheQuotedPath)
{
    CEditorKey key;
    key.Set("C:\\Tools");
    DestroyWindow(m_editor); // no editor is open
    // Cleared so that TearDown does not destroy a stale handle.
    m_editor = NULL;
    // Through the section commands of the bar's context menu.
    ASSERT_NE(nullptr, m_bar->Sections[0]);
    EXPECT_EQ(1, m_bar->Sections[0]->DoContextMenuCommand(40073));
    ASSERT_EQ(1u, Executed.size());
    EXPECT_EQ("C:\\Tools\\Tessaly.exe", Executed[0].file);
    // The quotes keep a path with spaces together as one argument.
    EXPECT_EQ("\"" + m_canonical + "\"", Executed[0].parameters);
    // An empty text and not "(null)": the start gets a directory argument that is empty, not a
    // null pointer.
    EXPECT_EQ("", Executed[0].directory);
    EXPECT_EQ(SW_SHOWDEFAULT, Executed[0].show);
    // The second menu command leads to a start as well, which makes two recorded starts.
    EXPECT_EQ(1, m_bar->Sections[0]->DoContextMenuCommand(40093));
    EXPECT_EQ(2u, Executed.size());

    EXPECT_EQ(1, EditSkinInEditor(m_canonical.c_str()));
    ExecuteResult = 2; // file not found
    EXPECT_EQ(0, EditSkinInEditor(m_canonical.c_str())) << "a failed start is no success";
    ExecuteResult = 42;
    Executed.clear();
    // A quote inside the path would end the quoted argument early, so the program would get
    // something other than the path.
    EXPECT_EQ(0, EditSkinInEditor("C:\\a\"b.lvskin"));
    EXPECT_TRUE(Executed.empty()) << "a quote in the path is refused";
}

TEST_F(TextCommands, EditSkinFindsTheEditorThatHasTheSkin)
{
    CEditorKey key;
    key.Set("C:\\Tools");
    // Registered: brought forward, nothing started, nothing asked.
    OpenInEditor();
    // Opening the skin left a text here; without clearing it, the check that nothing was asked
    // would fail.
    Received.clear();
    EXPECT_EQ(1, EditSkinInEditor(m_canonical.c_str()));
    EXPECT_TRUE(Executed.empty());
    EXPECT_TRUE(Received.empty());
    // Ends the registration, so that from here on the editor has to be asked what it has open.
    Send(m_editor, "<SkinClosed><" + m_canonical + ">");

    // Open in an editor that started before us: asked, then told that edits cannot show.
    EditorAnswer = m_canonical;
    Received.clear();
    // The result is 0 although the skin is open there: that editor gets a message to show, and no
    // second one is started.
    EXPECT_EQ(0, EditSkinInEditor(m_canonical.c_str()));
    EXPECT_TRUE(Executed.empty());
    ASSERT_EQ(2u, Received.size());
    EXPECT_EQ("<GetOpenedSkin>", Received[0]);
    EXPECT_EQ(0u, Received[1].find("<ShowMessage><64><Live Preview Not Available>Due to the fact that this skin"));
    // The skin that was asked about is forgotten once the question is settled.
    EXPECT_EQ(nullptr, GetPendingEditorSkin());

    // An editor showing another skin: a new editor is started.
    EditorAnswer = "C:\\other.lvskin";
    Received.clear();
    EXPECT_EQ(1, EditSkinInEditor(m_canonical.c_str()));
    EXPECT_EQ(1u, Executed.size());
    // The question alone. Both test windows have the editor's class, so one text means that only
    // one of them was asked, and no message followed.
    EXPECT_EQ(1u, Received.size());

}

} // namespace
