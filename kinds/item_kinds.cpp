// The item kinds as far as the bars need them now: their type names and their part of the
// bar file.
#include "kinds/item_kinds.h"

#include "bar/menu_object.h"
#include "support/ini_section.h"
#include "support/ini_text_writer.h"
#include "support/safe_string.h"

namespace {

// Hands the carrier the file, section and key prefix of this item together with the keys that are
// read elsewhere, so that only the remaining ones are carried. Item 3 gives the prefix "Item3.".
void CaptureItemKeys(CVarnelMenuItem* item, CCarriedKeys& carried, const char* ownKey)
{
    CVarnelMenuObject* bar = item->Bar;
    // Without a bar that is loading from a file there is nothing to capture, and carried stays as
    // constructed.
    if (!bar || !bar->LoadingSections || !bar->IniReader)
        return;
    char prefix[32];
    SafeFormat(prefix, sizeof(prefix), "Item%i.", item->Index);
    // One slot more than the base keys, for ownKey.
    const char* known[ITEM_BASE_KEY_COUNT + 1];
    size_t count = 0;
    for (; count < ITEM_BASE_KEY_COUNT; count++)
        known[count] = ITEM_BASE_KEYS[count];
    if (ownKey)
        known[count++] = ownKey;
    carried.Capture(bar->IniReader->GetFilePath(), item->IniSectionName, prefix, known, count,
                    bar->IniReader->GetFileSections());
}

// Needs item->Bar to be set. The prefix is built from the index at saving time, so an item loaded
// as 3 and now at 1 writes "Item1.Type" and its carried keys under "Item1.".
void WriteItemKeys(CVarnelMenuItem* item, const CCarriedKeys& carried, const char* kindName)
{
    char prefix[32];
    SafeFormat(prefix, sizeof(prefix), "Item%i.", item->Index);
    char key[64];
    SafeFormat(key, sizeof(key), "%sType", prefix);
    WriteIniString(item->IniSectionName, key, kindName, item->Bar->BarPath);
    carried.Write(item->Bar->BarPath, item->IniSectionName, prefix);
}

}  // namespace

// kindName is kept as a pointer, so the string must outlive the item; the kinds below pass
// literals.
CVarnelMenuItem_Kind::CVarnelMenuItem_Kind(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index,
                                           const char* kindName, const char* ownKey)
    : CVarnelMenuItem(bar, section, index, NULL, -1), m_kindName(kindName)
{
    CaptureItemKeys(this, m_carried, ownKey);
}

int CVarnelMenuItem_Kind::GetCustomItemName(char* out, size_t outSize)
{
    // A null out still returns 1.
    if (out)
        SafeCopy(out, outSize, m_kindName);
    return 1;
}

// Without a bar there is no path to write to, and only the base's save runs. Its result is the one
// returned.
int CVarnelMenuItem_Kind::SaveExternal()
{
    if (Bar)
        WriteItemKeys(this, m_carried, m_kindName);
    return CVarnelMenuItem::SaveExternal();
}

CVarnelMenuItem_Clock::CVarnelMenuItem_Clock(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Kind(bar, section, index, "Clock")
{
}

CVarnelMenuItem_Widget::CVarnelMenuItem_Widget(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Kind(bar, section, index, "Widget")
{
}

CVarnelMenuItem_Plugin::CVarnelMenuItem_Plugin(CVarnelMenuObject* bar, CVarnelMenuSection* section, int index)
    : CVarnelMenuItem_Kind(bar, section, index, "Plugin")
{
}
