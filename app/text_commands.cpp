// WM_COPYDATA text commands: a second start's command line and the skin editor's reports.
#include "app/text_commands.h"

#include "app/component_hooks.h"
#include "app/skin_editor_bridge.h"
#include "skin/skin_cache.h"
#include "state/global_state.h"
#include "support/ini_section.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Long enough for a slow editor, short enough that a stuck one does not freeze the menus.
const UINT TextCommandTimeoutMs = 5000;

// The trailing blank is part of the match, which is case-sensitive, so "ReloadSkin" alone is not
// taken for this command. sizeof also counts the NUL, hence the "- 1" where the prefix is compared
// and skipped.
const char ReloadSkinPrefix[] = "ReloadSkin ";

// Heap copy owned here, null until an edit command names a section. RefreshSenderSkin hands it on
// with each refresh.
char* LastSection;

// Copies the name because it points into the received text, which is gone once the WM_COPYDATA
// message has been answered. The new copy is made before the old one is freed, so a failed
// allocation keeps the previous section.
void RememberSection(const char* section)
{
    size_t length = strlen(section);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (!copy)
        return;
    memcpy(copy, section, length + 1);
    free(LastSection);
    LastSection = copy;
}

// The table of the cached skin that names sender as its editor. The property on the sender's
// window must be the one set for that table: its value is compared with the live tables, never
// followed, since any process can put any value on its own window.
CIniOverrides* SenderTable(HWND sender)
{
    HANDLE mark = GetPropA(sender, LV_SKIN_EDITOR_TABLE_PROP);
    if (!mark)
        return NULL;
    for (int slot = 0; slot < SKIN_CACHE_SLOTS; ++slot) {
        SKINDATA* skin = GetCachedSkin(slot);
        if (skin && skin->Overrides && reinterpret_cast<HANDLE>(skin->Overrides) == mark &&
            skin->Overrides->GetEditorWindow() == sender)
            return skin->Overrides;
    }
    return NULL;
}

// The way back from a table to the skin that holds it. table must not be null, since a cached skin
// without overrides would match it.
SKINDATA* SkinOfTable(const CIniOverrides* table)
{
    for (int slot = 0; slot < SKIN_CACHE_SLOTS; ++slot) {
        SKINDATA* skin = GetCachedSkin(slot);
        if (skin && skin->Overrides == table)
            return skin;
    }
    return NULL;
}

// Ties the sending editor to a cached skin, creating the override table at the first opening. A
// path that is not in the cache is ignored and gets no answer.
void OnSkinOpened(HWND sender, const SkinEditorCommand& c)
{
    SKINDATA* skin = c.Arg1 ? FindCachedSkinForPath(c.Arg1) : NULL;
    if (!skin)
        return;
    if (!skin->Overrides) {
        skin->Overrides = new (std::nothrow) CIniOverrides(skin->Path);
        if (!skin->Overrides)
            return;
    }
    // A table taken over from another window is first detached from that editor. The same window
    // opening its skin again skips this.
    if (skin->Overrides->GetEditorWindow() != sender)
        ForgetSkinEditor(skin->Overrides);
    // SenderTable needs both halves, the window in the table and the table in the window's
    // property. They are in place before the text goes out, because the editor may send commands
    // back while SendTextCommand is still waiting.
    skin->Overrides->SetEditorWindow(sender);
    SetPropA(sender, LV_SKIN_EDITOR_TABLE_PROP, reinterpret_cast<HANDLE>(skin->Overrides));
    SendTextCommand(sender, "<RegisterMessageTarget>");
}

void OnSkinClosed(HWND sender, const SkinEditorCommand& c)
{
    // The mark goes first, so it is gone on the early returns below as well.
    RemovePropA(sender, LV_SKIN_EDITOR_TABLE_PROP);
    SKINDATA* skin = c.Arg1 ? FindCachedSkinForPath(c.Arg1) : NULL;
    if (!skin)
        return;
    if (skin->Overrides) {
        // Only the editor the table names may throw its edits away.
        if (skin->Overrides->GetEditorWindow() != sender)
            return;
        ForgetSkinEditor(skin->Overrides);
        // The pointer is cleared right after the delete and before the refresh, so that neither
        // the redraw nor a later SenderTable search meets a dead table.
        delete skin->Overrides;
        skin->Overrides = NULL;
    }
    RefreshBarsForSkinData(skin, 2, NULL);
}

// The pending skin is cleared only when the editor that was asked reports that same path, compared
// without case. Any other report leaves the request pending.
void OnCurrentlyOpenedSkin(HWND sender, const SkinEditorCommand& c)
{
    const char* pending = GetPendingEditorSkin();
    if (pending && c.Arg1 && sender == GetAskedSkinEditor() && lstrcmpiA(pending, c.Arg1) == 0)
        ClearPendingEditorSkin();
}

// A deletion is recorded in the table as a null value with the last argument 1, where OnWriteKey
// passes the value and 0.
void OnDeleteKey(HWND sender, const SkinEditorCommand& c)
{
    CIniOverrides* table = SenderTable(sender);
    if (!table || !c.Arg1 || !c.Arg2)
        return;
    RememberSection(c.Arg1);
    table->Set(c.Arg1, c.Arg2, NULL, 1);
}

void OnDeleteSection(HWND sender, const SkinEditorCommand& c)
{
    CIniOverrides* table = SenderTable(sender);
    if (!table || !c.Arg1)
        return;
    RememberSection(c.Arg1);
    // The null key makes this the whole section, not one key of it.
    table->Set(c.Arg1, NULL, NULL, 1);
}

// An empty value is accepted: "<WriteKey><A><B>" leaves Arg3 pointing at an empty string, not
// null. Only a text with fewer than three closed fields is refused here.
void OnWriteKey(HWND sender, const SkinEditorCommand& c)
{
    CIniOverrides* table = SenderTable(sender);
    if (!table || !c.Arg1 || !c.Arg2 || !c.Arg3)
        return;
    RememberSection(c.Arg1);
    table->Set(c.Arg1, c.Arg2, c.Arg3, 0);
}

// Edits only change the table; the bars follow when one of the refresh commands arrives, so an
// editor can send several edits and then a single refresh.
void RefreshSenderSkin(HWND sender, int mode)
{
    CIniOverrides* table = SenderTable(sender);
    if (table)
        RefreshBarsForSkinData(SkinOfTable(table), mode, LastSection);
}

void OnUpdateIniOnly(HWND sender, const SkinEditorCommand&) { RefreshSenderSkin(sender, 0); }
void OnRedrawOnly(HWND sender, const SkinEditorCommand&) { RefreshSenderSkin(sender, 1); }
void OnRecalc(HWND sender, const SkinEditorCommand&) { RefreshSenderSkin(sender, 2); }

struct TextCommandEntry {
    const char* Name;
    void (*Run)(HWND sender, const SkinEditorCommand& command);
};

// Names are matched without case, and the first match runs. "Repaint" does the same full refresh
// as "Recalc".
const TextCommandEntry TextCommands[] = {
    {"SkinOpened", OnSkinOpened},
    {"SkinClosed", OnSkinClosed},
    {"CurrentlyOpenedSkin", OnCurrentlyOpenedSkin},
    {"DeleteKey", OnDeleteKey},
    {"DeleteSection", OnDeleteSection},
    {"WriteKey", OnWriteKey},
    {"UpdateIniOnly", OnUpdateIniOnly},
    {"RedrawOnly", OnRedrawOnly},
    {"Recalc", OnRecalc},
    {"Repaint", OnRecalc},
};

LRESULT RunPlainTextCommand(char* text)
{
    if (strncmp(text, ReloadSkinPrefix, sizeof(ReloadSkinPrefix) - 1) == 0) {
        text += sizeof(ReloadSkinPrefix) - 1;
        // A second start hands the path over as typed; a path with blanks comes quoted.
        size_t length = strlen(text);
        if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
            text[length - 1] = '\0';
            ++text;
        }
        RefreshBarsForSkin(text, 2, NULL);
    }
    if (lstrcmpiA(text, "Configure") == 0) {
        OpenMenuEditorOnDesktopMenu();
        return 1;
    }
    OpenFileFromCommandLine(text);
    return 1;
}

// Returns 1 only for "NoUpdate". The commands from the table give 0 even when they ran, so the
// result does not tell whether a command was known.
LRESULT RunBracketedCommand(HWND sender, char* text)
{
    SkinEditorCommand command;
    ParseSkinEditorCommand(text, &command);
    // A bracketed command comes from a peer that can be answered: a window, never a second start.
    if (!sender || !command.Command || !IsWindow(sender))
        return 0;
    if (lstrcmpiA(command.Command, "NoUpdate") == 0)
        return 1;
    for (const TextCommandEntry& entry : TextCommands)
        if (lstrcmpiA(command.Command, entry.Name) == 0) {
            entry.Run(sender, command);
            break;
        }
    return 0;
}

} // namespace

// Clears the fields before looking at the text, so a text without a bracket also leaves them null.
// For "<WriteKey><Bar><Color>red" the loop yields WriteKey, Bar and Color, and Arg3 is the rest,
// "red". The fields point into text and live no longer than it does.
int ParseSkinEditorCommand(char* text, SkinEditorCommand* command)
{
    if (!command)
        return 0;
    memset(command, 0, sizeof(*command));
    if (!text || text[0] != '<')
        return 0;
    char** fields[3] = {&command->Command, &command->Arg1, &command->Arg2};
    char* p = text;
    for (char** field : fields) {
        if (*p != '<')
            return 1;
        *p++ = '\0';
        char* end = strchr(p, '>');
        if (!end)
            return 1;
        *end = '\0';
        *field = p;
        p = end + 1;
    }
    command->Arg3 = p;
    return 1;
}

// A result of 0 can also be the peer's own answer, so it does not prove a failure. The buffer only
// has to last until the call returns.
LRESULT SendTextCommand(HWND window, const char* text)
{
    if (!window || !text)
        return 0;
    size_t length = strlen(text);
    std::vector<char> buffer(length + 2, '\0');
    memcpy(buffer.data(), text, length);
    COPYDATASTRUCT data = {};
    data.dwData = 0;
    // The length includes both NULs, so the receiver gets them as part of the data.
    data.cbData = static_cast<DWORD>(length + 2);
    data.lpData = buffer.data();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(GetMainWindow()),
                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, TextCommandTimeoutMs, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

const char* GetLastEditedSection() { return LastSection; }

void FreeLastEditedSection()
{
    free(LastSection);
    LastSection = NULL;
}

int OpenFileFromCommandLine(const char*) { return 0; }

LRESULT HandleTextCommand(HWND sender, char* text)
{
    if (!text)
        return 0;
    if (text[0] != '<')
        return RunPlainTextCommand(text);
    return RunBracketedCommand(sender, text);
}
