// The 20-slot table of loaded skins with counted references, reloads in place and the
// references each skin keeps on its companion skins.
#include "skin/skin_cache.h"

#include "skin/skin_loader.h"
#include "support/ini_section.h"
#include "support/safe_string.h"

#include <shlwapi.h>

#include <cstdlib>
#include <cstring>

namespace {

SKINDATA SkinCache[SKIN_CACHE_SLOTS];
HINSTANCE SkinInstance = nullptr;

// Bookkeeping beside each slot. The companion references a record took at load are kept here
// and given back exactly, rather than looked up again by name (the file may have changed).
// filling and freeing guard against re-entry: a companion load nests a whole load, and a
// release can cascade through companions.
struct SlotState {
    SKINDATA* companions[2];
    int filling;
    int freeing;
};
SlotState SlotStates[SKIN_CACHE_SLOTS];

int SlotOf(const SKINDATA* skin)
{
    for (int i = 0; i < SKIN_CACHE_SLOTS; ++i)
        if (skin == &SkinCache[i])
            return i;
    return -1;
}

FILETIME GetLastWriteTime(const char* path)
{
    FILETIME time = {0, 0};
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        if (!GetFileTime(file, nullptr, nullptr, &time))
            time.dwLowDateTime = time.dwHighDateTime = 0;
        CloseHandle(file);
    }
    return time;
}

// Gives back the companion references and everything the record owns; the slot becomes free.
// keepStates receives the state array for a refill in place.
void FreeSlot(int slot, SKINSTATE** keepStates = nullptr)
{
    SlotState& state = SlotStates[slot];
    state.freeing = 1;
    for (int kind = 0; kind < 2; ++kind) {
        SKINDATA* companion = state.companions[kind];
        state.companions[kind] = nullptr;
        if (companion && companion != &SkinCache[slot])
            ReleaseSkin(companion);
    }
    FreeSkinContents(&SkinCache[slot], keepStates);
    state.freeing = 0;
}

// True when following kept companion references from 'from' leads to 'target' or to a record
// still being filled (whose own references are not known yet). Taking a reference then could
// close a cycle of records that keep each other alive for ever.
bool ReachesSkin(const SKINDATA* from, const SKINDATA* target)
{
    bool visited[SKIN_CACHE_SLOTS] = {};
    int stack[SKIN_CACHE_SLOTS * 2 + 1];
    int depth = 0;
    int start = SlotOf(from);
    if (start < 0)
        return false;
    stack[depth++] = start;
    visited[start] = true;
    while (depth > 0) {
        int slot = stack[--depth];
        if (&SkinCache[slot] == target || SlotStates[slot].filling)
            return true;
        for (int kind = 0; kind < 2; ++kind) {
            int next = SlotOf(SlotStates[slot].companions[kind]);
            if (next >= 0 && !visited[next]) {
                visited[next] = true;
                stack[depth++] = next;
            }
        }
    }
    return false;
}

// The companion of the name for kind, with a new reference, or null when the name is empty or
// does not load.
SKINDATA* LoadNamedCompanion(SKINDATA* skin, int kind)
{
    char* name = kind == 1 ? skin->CompanionSkin.TaskbarGroupPopup : skin->CompanionSkin.Popup;
    if (!name[0])
        return nullptr;
    char* to = name;
    for (const char* from = name; *from; ++from)
        if (*from != '"')
            *to++ = *from;
    *to = 0;
    if (!name[0])
        return nullptr;
    char path[MAX_PATH];
    if (!SafeFormat(path, sizeof(path), "%s%s", skin->Folder, name))
        return nullptr;
    return LoadSkin(path, 0);
}

} // namespace

HINSTANCE GetSkinCacheInstance()
{
    return SkinInstance;
}

int InitSkinCache(HINSTANCE instance)
{
    if (instance)
        SkinInstance = instance;
    memset(SkinCache, 0, sizeof(SkinCache));
    memset(SlotStates, 0, sizeof(SlotStates));
    return 1;
}

int FreeAllSkins()
{
    // Every record goes, so companion references need not be given back one by one.
    for (int i = 0; i < SKIN_CACHE_SLOTS; ++i) {
        SlotStates[i].companions[0] = SlotStates[i].companions[1] = nullptr;
        if (SkinCache[i].Path[0]) {
            SkinCache[i].RefCount = 0;
            FreeSkinContents(&SkinCache[i]);
        }
    }
    memset(SkinCache, 0, sizeof(SkinCache));
    memset(SlotStates, 0, sizeof(SlotStates));
    return 1;
}

SKINDATA* FindLoadedSkin(const char* path)
{
    if (!path || !*path)
        return nullptr;
    for (int i = 0; i < SKIN_CACHE_SLOTS; ++i)
        if (SkinCache[i].Path[0] && !SlotStates[i].freeing && lstrcmpiA(SkinCache[i].Path, path) == 0)
            return &SkinCache[i];
    return nullptr;
}

SKINDATA* GetCachedSkin(int slot)
{
    if (slot < 0 || slot >= SKIN_CACHE_SLOTS || !SkinCache[slot].Path[0] || SlotStates[slot].freeing)
        return nullptr;
    return &SkinCache[slot];
}

void ForgetSkinEditor(CIniOverrides* table)
{
    if (!table)
        return;
    HWND editor = table->GetEditorWindow();
    if (editor && GetPropA(editor, LV_SKIN_EDITOR_TABLE_PROP) == reinterpret_cast<HANDLE>(table))
        RemovePropA(editor, LV_SKIN_EDITOR_TABLE_PROP);
    table->SetEditorWindow(nullptr);
}

SKINDATA* LoadSkinFromFile(const char* path, int force)
{
    if (!path || !*path || strlen(path) >= MAX_PATH)
        return nullptr;
    char canonical[MAX_PATH];
    if (!PathCanonicalizeA(canonical, path) || !canonical[0])
        SafeCopy(canonical, path);
    FILETIME fileTime = GetLastWriteTime(canonical);

    SKINDATA* skin = FindLoadedSkin(canonical);
    int refCount = 1;
    CIniOverrides* overrides = nullptr;
    SKINSTATE* states = nullptr;
    int slot;
    if (skin) {
        slot = SlotOf(skin);
        // A record being filled (a companion that leads back to it) is handed out as it is.
        if (SlotStates[slot].filling || (!force && CompareFileTime(&skin->FileTime, &fileTime) == 0)) {
            skin->RefCount++;
            return skin;
        }
        refCount = skin->RefCount + (force ? 0 : 1);
        overrides = skin->Overrides;
        skin->Overrides = nullptr;
        skin->RefCount = 0;
        FreeSlot(slot, &states);
    } else {
        slot = -1;
        for (int i = 0; i < SKIN_CACHE_SLOTS && slot < 0; ++i)
            if (!SkinCache[i].Path[0] && !SlotStates[i].filling && !SlotStates[i].freeing)
                slot = i;
        if (slot < 0)
            return nullptr;
        skin = &SkinCache[slot];
    }

    SlotStates[slot].filling = 1;
    SKINDATA* filled = FillSkinFromFile(skin, canonical, fileTime, refCount, overrides, states);
    SlotStates[slot].filling = 0;
    if (!filled) {
        ForgetSkinEditor(overrides);
        delete overrides;
        free(states);
        SlotStates[slot].companions[0] = SlotStates[slot].companions[1] = nullptr;
        return nullptr;
    }
    // A release that came in while the record was being filled may have given back its last
    // reference; it is freed now instead of half way through.
    if (filled->RefCount <= 0) {
        FreeSlot(slot);
        return nullptr;
    }
    return filled;
}

SKINDATA* LoadSkin(const char* path, int force)
{
    return LoadSkinFromFile(path, force);
}

int ReleaseSkin(SKINDATA* skin)
{
    int slot = SlotOf(skin);
    if (slot < 0)
        return 0;
    if (!skin->Path[0] || SlotStates[slot].freeing)
        return 1;
    if (--skin->RefCount > 0 || SlotStates[slot].filling)
        return 1;
    FreeSlot(slot);
    return 1;
}

int ReloadSkinFile(SKINDATA* skin)
{
    if (!skin)
        return 0;
    char path[SKIN_PATH_SIZE];
    SafeCopy(path, skin->Path);
    LoadSkin(path, 1);
    return 1;
}

SKINDATA* GetCompanionSkin(SKINDATA* skin, int kind)
{
    if (!skin)
        return nullptr;
    SKINDATA* companion = LoadNamedCompanion(skin, kind == 1 ? 1 : 0);
    if (!companion && kind == 1)
        companion = LoadNamedCompanion(skin, 0);
    if (companion)
        return companion;
    skin->RefCount++;
    return skin;
}

void AttachCompanionSkins(SKINDATA* skin)
{
    int slot = SlotOf(skin);
    for (int kind = 0; kind < 2; ++kind) {
        SKINDATA* companion = GetCompanionSkin(skin, kind);
        if (companion && companion != skin && ReachesSkin(companion, skin)) {
            // Keeping this reference would close a cycle; the companion is still found by name
            // whenever a popup asks for it.
            ReleaseSkin(companion);
            companion = nullptr;
        } else if (companion == skin) {
            skin->RefCount--;
            companion = nullptr;
        }
        if (slot >= 0)
            SlotStates[slot].companions[kind] = companion;
        else if (companion)
            ReleaseSkin(companion);
    }
}
