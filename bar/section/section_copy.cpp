// A copy of a section through a temporary bar file in the program folder.
#include "bar/section/section_copy.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "editor/editor_services.h"
#include "state/global_state.h"
#include "support/ini_section.h"
#include "support/path_helpers.h"
#include "support/safe_string.h"

namespace {

const char CopyMarker[] = "(Copy)";
const char NumberedMarker[] = "(Copy ";

// The title up to at most keep characters, then tail.
void JoinCut(char* out, size_t outSize, const char* title, size_t keep, const char* tail)
{
    const size_t tailLength = strlen(tail);
    const size_t room = outSize > tailLength + 1 ? outSize - tailLength - 1 : 0;
    SafeCopyN(out, outSize, title, keep < room ? keep : room);
    SafeAppend(out, outSize, tail);
}

// Puts the bar's paths back and removes the temporary file on every way out.
struct CTempBarPath {
    CVarnelMenuObject* bar;
    char path[BAR_PATH_SIZE];
    char folder[BAR_PATH_SIZE];
    char temp[BAR_PATH_SIZE];
    explicit CTempBarPath(CVarnelMenuObject* b) : bar(b)
    {
        SafeCopy(path, bar->BarPath);
        SafeCopy(folder, bar->BarFolder);
        temp[0] = '\0';
    }
    ~CTempBarPath()
    {
        if (temp[0])
            DeleteFileA(temp);
        SafeCopy(bar->BarPath, path);
        SafeCopy(bar->BarFolder, folder);
    }
};

} // namespace

void MakeCopyTitle(const char* title, char* out, size_t outSize)
{
    if (!out || !outSize)
        return;
    if (!title)
        title = "";
    if (const char* marker = strstr(title, CopyMarker)) {
        JoinCut(out, outSize, title, marker - title, "(Copy 2)");
        return;
    }
    if (const char* marker = strstr(title, NumberedMarker)) {
        // strtol saturates where atoi would overflow; the sum is formed wide.
        const long number = strtol(marker + strlen(NumberedMarker), NULL, 10);
        char tail[40];
        SafeFormat(tail, sizeof(tail), "%s%lld)", NumberedMarker, (long long)number + 1);
        JoinCut(out, outSize, title, marker - title, tail);
        return;
    }
    JoinCut(out, outSize, title, strlen(title), " (Copy)");
}

CVarnelMenuSection* DuplicateSection(CVarnelMenuSection* section, int bShowInEditor)
{
    CVarnelMenuObject* bar = section ? section->Bar : NULL;
    // A second official spacer would make the layout delete the first, the source itself.
    if (!bar || section->IsOfficialSpacer() || bar->GetSectionIndex(section) < 0)
        return NULL;
    CTempBarPath kept(bar);
    char temp[BAR_PATH_SIZE];
    if (!SafeFormat(temp, sizeof(temp), "%sTempSectionCopy.tmp", GetAppFolder()))
        return NULL;
    SafeCopy(kept.temp, temp);
    // Keys left by an earlier copy would be read into this one.
    DeleteFileA(temp);
    SafeCopy(bar->BarPath, temp);
    GetParentFolder(bar->BarFolder, temp, 1);
    section->Save(1);
    // Nothing written means nothing to copy: no empty stand-in is made.
    if (GetPrivateProfileIntA("Section1", "Properties.ForceValid", 0, temp) != 1)
        return NULL;

    bar->GeometryLocked = 1;
    bar->LoadingSections = 1;
    char type[MAX_PATH];
    GetPrivateProfileStringA("Section1", "Properties.Type", "", type, sizeof(type), temp);
    CIniSection* keptReader = bar->IniReader;
    CIniSection* reader = new CIniSection(NULL);
    reader->Load(temp, "Section1");
    bar->IniReader = reader;
    const int slot = bar->AddSection(type, 1, 0);
    bar->IniReader = keptReader;
    delete reader;
    bar->GeometryLocked = 0;
    bar->LoadingSections = 0;
    if (slot < 0 || !bar->Sections[slot])
        return NULL;

    CVarnelMenuSection* copy = bar->Sections[slot];
    bar->RemoveSection(slot, 0);
    char title[SECTION_TITLE_SIZE];
    MakeCopyTitle(copy->Title, title, sizeof(title));
    SafeCopy(copy->Title, title);
    bar->InsertSection(section, copy);
    bar->RecalcRects(1, 1);
    bar->UpdatePos();
    bar->RecalcRects(1, 1);
    // The layout joins a copy that starts no group to the source and drops an empty one: then no
    // section of its own is left to report.
    if (bar->GetSectionIndex(copy) < 0) {
        bar->SetModified();
        return NULL;
    }

    if (GetThemeEditorWindow()) {
        void* node = InsertSectionInThemeTree(copy, NULL, -1);
        SortThemeTreeChildren(FindThemeTreeItem(bar, 0, NULL));
        if (node)
            SelectThemeTreeItem(node, GetThemeEditorSectionPage());
    } else if (bShowInEditor) {
        ShowThemeEditor();
        SelectThemeTreeItem(FindThemeTreeItem(copy, 1, NULL), 0);
    }
    bar->RecalcRects(1, 1);
    if (bar->GetSectionIndex(copy) < 0) {
        bar->SetModified();
        return NULL;
    }
    bar->SetModified();
    return copy;
}
