// A copy of a popup item, with a popup bar of its own.
#include "bar/item/menu_item_popup.h"

#include "support/safe_string.h"

CVarnelMenuItem* CVarnelMenuItem_Popup::Duplicate()
{
    if (DefaultKind)
        return CVarnelMenuItem::Duplicate();
    CVarnelMenuItem_Popup* copy = new CVarnelMenuItem_Popup(Bar, Section, -1, 0);
    Copy(copy, 0);
    copy->Valid = 1;
    copy->HideOnClose = HideOnClose;
    copy->PopupDirection = PopupDirection;
    copy->GroupPopup = GroupPopup;
    copy->Volitle = Volitle;
    copy->PreserveSize = PreserveSize;
    copy->DefaultKind = DefaultKind;
    SafeCopy(copy->Popup, Popup);
    copy->Toggle = Toggle;
    copy->AutoReposition = AutoReposition;
    // The copy opens a bar of its own, not the bars this item names.
    copy->CreateNewPopupBarUnlessShift();
    return copy;
}
