// Keyboard input of the bar window: the arrows move a selection through the items and across
// related popup bars, Enter runs it, Escape and Alt go back a level, Tab goes to the next bar
// and a typed letter picks the item that carries it.
#include "bar/bar_keyboard.h"

#include <cctype>
#include <vector>

#include "bar/bar_messages.h"
#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar/tab_order.h"

namespace {

// While not negative, this is also the index in ClockEggKeys of the key expected next, so 2 means
// that F and A were taken and S is due.
int ClockEggState = -1;

const char ClockEggKeys[] = "FAST";

// How a new selection was found, which decides the way a section scrolls to show it.
enum SearchWay { WAY_FORWARD, WAY_BACKWARD, WAY_LETTER };

// NULL counts as not vertical, so callers may pass the result of BarOf for a bar that has no
// opener.
int IsVertical(CVarnelMenuObject* bar) { return bar && bar->DisplayVertically; }

CVarnelMenuObject* BarOf(CVarnelMenuItem* item) { return item ? item->Bar : NULL; }

// Separators and zero-size items can never be selected. With bPopupsOnly the item must also report
// a popup delay of 0 or more, which is how items that open a popup are told apart here.
int IsEligible(CVarnelMenuItem* item, int bPopupsOnly)
{
    if (!item || item->Separator || item->ZeroSize)
        return 0;
    return !bPopupsOnly || item->GetPopupDelay() >= 0;
}

// The shown sections' eligible items in order, and where current is among them (-1 none).
int CollectItems(CVarnelMenuObject* bar, CVarnelMenuItem* current, int bPopupsOnly, std::vector<CVarnelMenuItem*>& out)
{
    // Stays -1 when current is NULL, is not eligible or sits in a hidden section; both searches
    // then start at an end of the list.
    int at = -1;
    out.clear();
    for (int s = 0; s < MAX_BAR_SECTIONS && bar->Sections[s]; s++) {
        CVarnelMenuSection* section = bar->Sections[s];
        if (section->Properties.IsHidden)
            continue;
        for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++) {
            CVarnelMenuItem* item = section->Items[i];
            if (!IsEligible(item, bPopupsOnly))
                continue;
            if (item == current)
                at = (int)out.size();
            out.push_back(item);
        }
    }
    return at;
}

// Wraps round: from the first item, or with no current item, the answer is the last one. A lone
// eligible item is its own predecessor.
CVarnelMenuItem* FindPrevious(CVarnelMenuObject* bar, CVarnelMenuItem* current, int bPopupsOnly)
{
    std::vector<CVarnelMenuItem*> items;
    const int at = CollectItems(bar, current, bPopupsOnly, items);
    if (items.empty())
        return NULL;
    return at > 0 ? items[at - 1] : items.back();
}

// A letter of 0 accepts each eligible item. With three items and the last one current (at = 2),
// the steps try 0, 1, 2; with no current item (at = -1) they try 0, 1, 2 as well. The current item
// comes last, so repeated typing of a shared letter cycles through its items.
CVarnelMenuItem* FindNext(CVarnelMenuObject* bar, CVarnelMenuItem* current, int bPopupsOnly, char letter)
{
    std::vector<CVarnelMenuItem*> items;
    const int at = CollectItems(bar, current, bPopupsOnly, items);
    const int count = (int)items.size();
    // After the current one to the end, then from the start round to the current one itself.
    for (int step = 1; step <= count; step++) {
        const int i = (at + step) % count;
        if (!letter || items[i]->KeyLetter == letter)
            return items[i];
    }
    return NULL;
}

// Every item of the bar counts here, those of hidden sections too.
int IsOnlyItemWithLetter(CVarnelMenuObject* bar, char letter)
{
    int found = 0;
    for (int s = 0; s < MAX_BAR_SECTIONS && bar->Sections[s]; s++) {
        CVarnelMenuSection* section = bar->Sections[s];
        for (int i = 0; i < MAX_SECTION_ITEMS && section->Items[i]; i++) {
            if (!section->Items[i]->Separator && section->Items[i]->KeyLetter == letter)
                found++;
        }
    }
    return found == 1;
}

// An empty rectangle stands for an item that is scrolled out or not laid out yet; the scrolling
// below relies on the arrow calls to refresh it.
int IsShowing(CVarnelMenuItem* item) { return !IsRectEmpty(&item->ItemRect); }

// Steps the section one way until the item shows or no step is possible.
void StepUntilShown(CVarnelMenuSection* section, CVarnelMenuItem* item, int bForward)
{
    // The guard bounds the loop even if the arrows keep reporting success while the item stays
    // empty.
    for (int guard = 0; guard < MAX_SECTION_ITEMS && !IsShowing(item); guard++) {
        if (!(bForward ? section->ArrowR(0) : section->ArrowL(0)))
            break;
    }
}

// Brings the item into its section's visible range, then lays the bar out again with a redraw. An
// item without a section or bar is left alone.
void ScrollIntoView(CVarnelMenuItem* item, int way)
{
    CVarnelMenuSection* section = item->Section;
    if (!section || !section->Bar)
        return;
    if (way == WAY_LETTER) {
        // A letter can jump either way, so the item's index against FirstVisible picks the first
        // direction to try. If that fails, the old scroll position is restored before the other
        // direction is tried, so that the second search starts where the user was.
        const int before = section->GetIndex(item) < section->FirstVisible;
        const int first = section->FirstVisible;
        StepUntilShown(section, item, !before);
        if (!IsShowing(item)) {
            section->FirstVisible = first;
            section->Bar->RecalcRects(0, 1);
            StepUntilShown(section, item, before);
        }
    } else {
        // One step the way the selection moved is normally enough. After a wrap it is not: going
        // forward from the last item to the first, the step right does not help, and the steps
        // left then walk back until the first item shows.
        const int forward = way == WAY_FORWARD;
        if (forward)
            section->ArrowR(0);
        else
            section->ArrowL(0);
        StepUntilShown(section, item, !forward);
    }
    section->Bar->RecalcRects(1, 1);
}

}  // namespace

// Arming again in the middle of a sequence keeps the count: state 2 stays 2. Disarming drops it
// from any state.
void SetClockEggArmed(CVarnelMenuItem*, int armed)
{
    if (armed && ClockEggState < 0)
        ClockEggState = 0;
    else if (!armed && ClockEggState >= 0)
        ClockEggState = -1;
}

int GetClockEggState() { return ClockEggState; }

// The only place here that writes KeyboardItem. It is cleared before the old item returns to
// normal and set before the new one becomes selected, so code run by those calls sees the
// selection as it now stands. NULL just deselects.
void CVarnelMenuObject::ChangeKeyboardSelection(CVarnelMenuItem* item)
{
    if (item == KeyboardItem)
        return;
    if (CVarnelMenuItem* old = KeyboardItem) {
        KeyboardItem = NULL;
        old->SetState(ITEM_STATE_NORMAL, 0);
        old->RedrawItem(0);
    }
    KeyboardItem = item;
    if (item) {
        item->SetState(ITEM_STATE_SELECTED, 0);
        item->RedrawItem(0);
    }
}

void CVarnelMenuObject::ApplyKeyboardSelection(CVarnelMenuItem* item, int way, int bRun)
{
    if (!item)
        return;
    // Taken before the selection changes, since afterwards the two would always be equal.
    const int changed = item != KeyboardItem;
    ChangeKeyboardSelection(item);
    // A bar just made has no item rectangles until its first layout: lay it out before deciding
    // that the item is scrolled out.
    if (!IsShowing(item) && !item->ZeroSize)
        RecalcRects(0, 0);
    if (!IsShowing(item) && !item->ZeroSize)
        ScrollIntoView(item, way);
    // Layout and scrolling ran in between, so the item is checked to be still in the bar before it
    // is called again.
    if (changed && IsLiveItemOfBar(item))
        item->GettingKeyboardFocus();
    // Running goes through the Enter handling, so a letter and the Enter key treat popup items and
    // plain items alike.
    if (bRun)
        ProcessKeyboardMessage(WM_KEYDOWN, VK_RETURN, 0);
}

// Opens the neighbouring popup of the bar this one was opened from. If the search wraps round to
// the opener itself, because it is the only popup item, nothing is opened again.
void CVarnelMenuObject::MoveInParent(int bForward)
{
    CVarnelMenuItem* opening = OpenerItem ? OpenerItem : LinkedPopupItem;
    CVarnelMenuObject* parent = BarOf(opening);
    if (!parent)
        return;
    CVarnelMenuItem* found = bForward ? FindNext(parent, opening, 1, 0) : FindPrevious(parent, opening, 1);
    if (found && found != OpenerItem)
        found->TrackPopupMenu(0);
}

// Steps back out of a popup: the item that opened it becomes the selection of its parent bar,
// which also gets the foreground.
void CVarnelMenuObject::SelectInParent(CVarnelMenuItem* opening)
{
    CVarnelMenuObject* parent = BarOf(opening);
    if (!parent)
        return;
    parent->ChangeKeyboardSelection(opening);
    if (parent->Window)
        SetForegroundWindow(parent->Window);
    // Posted, not sent, so the close is handled after this key's processing has returned.
    if (Owner)
        PostMessageA(Owner, BarMessages.VolitleClose, 0, 0);
}

// Moves the selection to an item of another bar and activates that bar's window, so the next keys
// arrive there. This bar's selection goes first, leaving one selected item between the two.
void CVarnelMenuObject::TakeSelectionIn(CVarnelMenuItem* found)
{
    CVarnelMenuObject* other = BarOf(found);
    if (!other)
        return;
    ChangeKeyboardSelection(NULL);
    other->ChangeKeyboardSelection(found);
    if (other->Window)
        SetActiveWindow(other->Window);
}

// The clock sequence looks at each message first, key-ups included. Then WM_CHAR is dealt with
// completely, and only key-down messages reach the switch.
void CVarnelMenuObject::ProcessKeyboardMessage(UINT message, WPARAM key, LPARAM lParam)
{
    if (ClockEggState >= 0) {
        // A non-negative result means the button is up, which ends the sequence; the key is then
        // handled as usual.
        if (GetKeyState(VK_LBUTTON) >= 0) {
            ClockEggState = -1;
        } else {
            // Letter key codes equal the capital letters, so upper-casing makes key-down and
            // character messages comparable.
            const int letter = toupper((int)(key & 0xFF));
            if (ClockEggState <= 2 && letter == ClockEggKeys[ClockEggState]) {
                ClockEggState++;
                return;
            }
            if (ClockEggState >= 3 && letter == 'T') {
                ClockEggState = -1;
                if (Window)
                    PostMessageA(Window, RegisterWindowMessageA(BARSTR_CLOCKEGG), 0, 0);
                return;
            }
            // The key-up and character messages of the key just taken.
            if (ClockEggState >= 1 && ClockEggState <= 3 && letter == ClockEggKeys[ClockEggState - 1])
                return;
            ClockEggState = -1;
        }
    }

    // Space acts as Enter through its character message; its key-down has no case in the switch
    // and so does not run the item twice.
    if (message == WM_CHAR && key == ' ') {
        message = WM_KEYDOWN;
        key = VK_RETURN;
    } else if (message == WM_CHAR) {
        const char letter = (char)toupper((int)(key & 0xFF));
        CVarnelMenuItem* found = FindNext(this, KeyboardItem, 0, letter);
        if (found) {
            // A shared letter only selects, and a further press moves on. It runs the item at once
            // when no other item carries it, or when the search came back to the item already
            // selected.
            const int run = found == KeyboardItem || IsOnlyItemWithLetter(this, letter);
            ApplyKeyboardSelection(found, WAY_LETTER, run);
        }
        return;
    }
    // Alt arrives as WM_SYSKEYDOWN, so that message must pass too.
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return;

    CVarnelMenuItem* opening = OpenerItem ? OpenerItem : LinkedPopupItem;
    CVarnelMenuObject* parent = BarOf(opening);
    CVarnelMenuItem_Popup* linked = dynamic_cast<CVarnelMenuItem_Popup*>(LinkedPopupItem);

    switch (key) {
    case VK_TAB: {
        if (Volatile && !ShownByPopupItem)
            return;
        CVarnelMenuObject* next = ActivateNextTabStopBar(ShownByPopupItem);
        if (!next)
            return;
        ChangeKeyboardSelection(NULL);
        for (int s = 0; s < MAX_BAR_SECTIONS && next->Sections[s]; s++) {
            if (next->Sections[s]->Items[0]) {
                next->ChangeKeyboardSelection(next->Sections[s]->Items[0]);
                break;
            }
        }
        return;
    }
    case VK_RETURN: {
        CVarnelMenuItem* item = KeyboardItem;
        // A nonzero TrackPopupMenu means the popup took the key. The call can also leave the item
        // gone from the bar, hence the check before the click.
        if (!item || item->TrackPopupMenu(0) || !IsLiveItemOfBar(item))
            return;
        item->SetState(ITEM_STATE_CLICKED, 0);
        item->SetState(ITEM_STATE_NORMAL, 0);
        // Last, because a click may change the bar; nothing touches the item afterwards.
        item->OnClick();
        return;
    }
    case VK_ESCAPE:
    case VK_MENU:
        // The parent menu handles the key: one level up.
        if (Volatile && opening && parent && parent->Window) {
            PostMessageA(parent->Window, message, key, lParam);
        } else {
            if (Window)
                SetForegroundWindow(Window);
            if (Owner)
                SendMessageA(Owner, BarMessages.VolitleClose, 0, 0);
        }
        ChangeKeyboardSelection(NULL);
        return;
    case VK_LEFT:
        // In a popup of a vertical bar, Left returns to the opening item; in one of a horizontal
        // bar it opens the previous popup instead.
        if (OpenerItem && Volatile) {
            if (IsVertical(parent))
                SelectInParent(OpenerItem);
            else
                MoveInParent(0);
        } else if (LinkedPopupItem) {
            // Directions for FindAdjacentPopupBar are 0 for Left, 1 for Up and 2 for Right.
            CVarnelMenuItem* found = linked ? linked->FindAdjacentPopupBar(this, 0) : NULL;
            if (found)
                TakeSelectionIn(found);
            else if (IsVertical(parent))
                SelectInParent(LinkedPopupItem);
            else if (parent && Volatile)
                MoveInParent(0);
            else
                ApplyKeyboardSelection(FindPrevious(this, KeyboardItem, 0), WAY_BACKWARD, 0);
        } else if (!IsVertical(this)) {
            ApplyKeyboardSelection(FindPrevious(this, KeyboardItem, 0), WAY_BACKWARD, 0);
        }
        return;
    case VK_UP:
        if (IsVertical(this)) {
            ApplyKeyboardSelection(FindPrevious(this, KeyboardItem, 0), WAY_BACKWARD, 0);
        } else if (linked) {
            if (CVarnelMenuItem* found = linked->FindAdjacentPopupBar(this, 1))
                TakeSelectionIn(found);
        }
        return;
    case VK_RIGHT: {
        const int ctrl = GetKeyState(VK_CONTROL) < 0;
        // Decides whether Right opens the selected item's popup. In a drop-down of a horizontal
        // bar it does, and an item without a popup falls through to the parent's next popup; Ctrl
        // skips the opening and goes there directly.
        const int entering = OpenerItem ? (IsVertical(this) || IsVertical(BarOf(OpenerItem))) && !ctrl : IsVertical(this);
        CVarnelMenuItem* item = KeyboardItem;
        if (entering && item) {
            if (item->TrackPopupMenu(0)) {
                CVarnelMenuObject* child = IsLiveItemOfBar(item) ? item->GetChildObject() : NULL;
                if (child && child->DisplayVertically && child->Window) {
                    // With no selection, the Down that follows picks the child's first eligible
                    // item.
                    child->ChangeKeyboardSelection(NULL);
                    PostMessageA(child->Window, WM_KEYDOWN, VK_DOWN, 0);
                }
                return;
            }
            if (!IsLiveItemOfBar(item))
                return;
        }
        if (linked) {
            if (CVarnelMenuItem* found = linked->FindAdjacentPopupBar(this, 2)) {
                TakeSelectionIn(found);
                return;
            }
        }
        if (Volatile && parent) {
            MoveInParent(1);
            return;
        }
        // A vertical bar moves its selection with Up and Down, so Right does nothing here unless
        // Ctrl is held or the parent is horizontal.
        if (IsVertical(this) && !ctrl && !(parent && !IsVertical(parent)))
            return;
        ApplyKeyboardSelection(FindNext(this, KeyboardItem, 0, 0), WAY_FORWARD, 0);
        return;
    }
    case VK_DOWN:
        if (IsVertical(this)) {
            ApplyKeyboardSelection(FindNext(this, KeyboardItem, 0, 0), WAY_FORWARD, 0);
        } else if (CVarnelMenuItem* item = KeyboardItem) {
            // The item must still be live before it is asked for its child, since opening the
            // popup may have changed the bar.
            if (item->TrackPopupMenu(0) && IsLiveItemOfBar(item)) {
                CVarnelMenuObject* child = item->GetChildObject();
                if (child && child->DisplayVertically)
                    child->ProcessKeyboardMessage(WM_KEYDOWN, VK_DOWN, 0);
            }
        }
        return;
    }
}
