// Resizing, moving and grip drags of real bar windows: the border zones, a resize by the mouse
// that follows the skin's height steps, a move held on the monitor and the space a grip moves
// from one flexible section to the next.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "bar/item/menu_item.h"
#include "bar/item/menu_item_popup.h"
#include "bar/menu_object.h"
#include "bar/section/menu_section.h"
#include "bar_window_fixture.h"
#include "skin/skin_cache.h"
#include "skin/skin_data.h"
#include "support/monitors.h"
#include "test_support/test_env.h"

namespace {

// Injects a button event without movement, so it takes effect at the current cursor position and
// also changes the key state that the system reports.
void SendButton(DWORD flags)
{
    INPUT input;
    memset(&input, 0, sizeof(input));
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

// The high bit means the button is down now; the other bits say nothing about that.
int LeftButtonDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Holds the real left button down from the current cursor position; lets it go at the end
// whatever the test did.
class CLeftButton {
public:
    CLeftButton() { SendButton(MOUSEEVENTF_LEFTDOWN); }
    ~CLeftButton() { Release(); }
    // The flag makes a second call harmless, so a test can release early and the destructor adds
    // no further button-up. Pumping lets the bar handle the release, and the wait of up to 2
    // seconds keeps a held button from leaking into the next step.
    void Release()
    {
        if (!m_released) {
            m_released = true;
            SendButton(MOUSEEVENTF_LEFTUP);
            lvtest::PumpUntil([] { return !LeftButtonDown(); }, 2000);
        }
    }
private:
    bool m_released = false;
};

// A floating bar at a place on the primary monitor, shown on top, its stored place matching its
// window.
CVarnelMenuObject* PlacedBar(lvtest::CBarWindowFixture& f, RECT place)
{
    CVarnelMenuObject* bar = f.NewBar();
    // LastPos is relative to the monitor origin. With a zero origin it equals the screen position
    // given to SetWindowPos below.
    bar->MonitorOrigin.x = bar->MonitorOrigin.y = 0;
    bar->LastPos.x = place.left;
    bar->LastPos.y = place.top;
    bar->LastSize.cx = place.right - place.left;
    bar->LastSize.cy = place.bottom - place.top;
    bar->PositionApplied = 1;
    bar->MovedSinceShow = 1;
    // No content limits: the size is the test's.
    bar->FreeResizing = 1;
    SetWindowPos(bar->Window, HWND_TOPMOST, place.left, place.top, bar->LastSize.cx, bar->LastSize.cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return bar;
}

void MoveTo(CVarnelMenuObject* bar, int x, int y)
{
    SetCursorPos(x, y);
    // The client point is the same fixed (1, 1) for every move, so the position the tests expect
    // can come only from the real cursor, which must be set first.
    bar->ProcessMouseMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
}

// Turns a place into text such as "300,280 200x60", so one comparison covers all four numbers and
// a failure shows them together.
std::string Describe(POINT pos, SIZE size)
{
    return std::to_string(pos.x) + "," + std::to_string(pos.y) + " " + std::to_string(size.cx) + "x" +
           std::to_string(size.cy);
}

} // namespace

TEST(BarMouseDrag, ResizeZonesFollowTheBorders)
{
    struct Case {
        const char* name;
        int dock, resizableWidth, resizableHeight;
        // A screen point. The zone expected for it is 0 for none, 1 to 4 for top, bottom, left and
        // right, and 5 to 8 for the corners, top ones first and left before right.
        POINT at;
        int zone;
    };
    // The bar covers (300, 300)-(500, 340) with 4-pixel borders.
    const Case cases[] = {
        {"floating: top-left corner", -1, 1, 1, {301, 301}, 5},
        {"floating: top-right corner", -1, 1, 1, {498, 302}, 6},
        {"floating: bottom-left corner", -1, 1, 1, {300, 339}, 7},
        {"floating: bottom-right corner", -1, 1, 1, {500, 340}, 8},
        {"floating: top", -1, 1, 1, {400, 300}, 1},
        {"floating: bottom", -1, 1, 1, {400, 337}, 2},
        {"floating: left", -1, 1, 1, {303, 320}, 3},
        {"floating: right", -1, 1, 1, {496, 320}, 4},
        {"floating: inside", -1, 1, 1, {400, 320}, 0},
        {"floating: beside the bar", -1, 1, 1, {298, 320}, 0},
        {"floating: below the bar", -1, 1, 1, {301, 360}, 0},
        {"docked left: the right edge", 0, 1, 1, {498, 320}, 4},
        {"docked left: the top-right corner is only the right edge", 0, 1, 1, {498, 301}, 4},
        {"docked left: no left edge", 0, 1, 1, {301, 320}, 0},
        {"docked left: no top edge", 0, 1, 1, {400, 301}, 0},
        {"docked bottom: only the top edge", 3, 1, 1, {301, 301}, 1},
        {"fixed width: no left edge", -1, 0, 1, {301, 320}, 0},
        {"fixed width: the corner is the top edge", -1, 0, 1, {301, 301}, 1},
        {"fixed height: the corner is the right edge", -1, 1, 0, {499, 339}, 4},
    };
    lvtest::CBarWindowFixture f;
    SetRect(&f.Skin()->ResizeBorderSize, 4, 4, 4, 4);
    CVarnelMenuObject* bar = f.NewBar();
    bar->MonitorOrigin.x = bar->MonitorOrigin.y = 0;
    bar->LastPos.x = 300;
    bar->LastPos.y = 300;
    bar->LastSize.cx = 200;
    bar->LastSize.cy = 40;
    // The cases share one bar, so each sets all three fields that vary and none depends on the
    // case before it.
    for (const Case& c : cases) {
        bar->DockToEdge = c.dock;
        bar->ResizableWidth = c.resizableWidth;
        bar->ResizableHeight = c.resizableHeight;
        // A corner counts as a corner only if both of its edges can be dragged. At (498, 301) a
        // bar docked left offers just its right edge, so the zone is 4 and not 6.
        EXPECT_EQ(c.zone, bar->IsInResizeBoundry(c.at)) << c.name;
    }
    // On a monitor whose origin is not the screen's the zones follow the origin.
    bar->DockToEdge = -1;
    bar->ResizableWidth = bar->ResizableHeight = 1;
    bar->MonitorOrigin.x = 1000;
    // With the origin at 1000 the bar covers x from 1300 to 1500. The old corner point now misses
    // it, and the same point shifted by 1000 hits zone 5.
    EXPECT_EQ(0, bar->IsInResizeBoundry(POINT{301, 301}));
    EXPECT_EQ(5, bar->IsInResizeBoundry(POINT{1301, 301}));
    bar->MonitorOrigin.x = 0;

    const struct {
        int zone;
        // Compared as a pointer: the IDC values are resource numbers in pointer form, not strings
        // that could be read.
        const char* cursor;
    } cursors[] = {{0, NULL},          {1, IDC_SIZENS},   {2, IDC_SIZENS},   {3, IDC_SIZEWE},  {4, IDC_SIZEWE},
                   {5, IDC_SIZENWSE}, {6, IDC_SIZENESW}, {7, IDC_SIZENESW}, {8, IDC_SIZENWSE}};
    for (const auto& c : cursors)
        EXPECT_EQ(c.cursor, CVarnelMenuObject::GetResizeCursor(c.zone)) << c.zone;
    EXPECT_EQ(nullptr, bar->IsInMoveBoundry(POINT{400, 320}));
}

TEST(BarMouseDrag, ResizingSnapsTheHeightToTheSkinStepsAtTheDraggedEdge)
{
    struct Case {
        const char* name;
        // Screen points. The difference between them is what the dragged edge is asked to move:
        // from y 338 to 363 asks for 25 more pixels of height.
        POINT press, drag;
        int zone;
        const char* expected;
    };
    // Heights 20 + n x 10; the bar starts at (300, 300), 200 x 40.
    const Case cases[] = {
        {"bottom edge down to 65 rounds to 60; the top stays", {400, 338}, {400, 363}, 2, "300,300 200x60"},
        {"top edge up to 57 rounds to 60; the bottom stays", {400, 301}, {400, 284}, 1, "300,280 200x60"},
        {"bottom-right corner: width follows, height 52 rounds to 50", {499, 339}, {529, 351}, 8, "300,300 230x50"},
    };
    for (const Case& c : cases) {
        lvtest::CBarWindowFixture f;
        SKINDATA* skin = f.Skin();
        SetRect(&skin->ResizeBorderSize, 4, 4, 4, 4);
        // With these steps a height of 57 is nearest to 20 + 4 x 10 = 60. Dragging the top edge
        // keeps the bottom at 340, so the top lands on 280. A height of 65 lies halfway between
        // two steps and goes to the lower one.
        skin->ResizeBase = 20;
        skin->ResizeMultiple = 10;
        CVarnelMenuObject* bar = PlacedBar(f, RECT{300, 300, 500, 340});
        bar->ResizableWidth = bar->ResizableHeight = 1;
        // The cursor has to be on the border before the button goes down, because the injected
        // press carries no position of its own.
        SetCursorPos(c.press.x, c.press.y);
        {
            // Declared inside its own scope and after the fixture, so a failed assertion still
            // releases the button while the bar exists.
            CLeftButton button;
            // The press travels through the input queue, so the resize starts only once messages
            // are pumped.
            ASSERT_TRUE(lvtest::PumpUntil([&] { return bar->ResizeHandle != 0; })) << c.name;
            EXPECT_EQ(c.zone, bar->ResizeHandle) << c.name;
            EXPECT_EQ(bar->Window, GetCapture()) << c.name;
            MoveTo(bar, c.drag.x, c.drag.y);
            EXPECT_EQ(c.expected, Describe(bar->LastPos, bar->LastSize)) << c.name;
            RECT window;
            // The real window is measured too, since the stored place could be right while the
            // window was never moved.
            GetWindowRect(bar->Window, &window);
            EXPECT_EQ(bar->LastPos.y, window.top) << c.name;
            EXPECT_EQ(bar->LastSize.cy, window.bottom - window.top) << c.name;
            button.Release();
        }
        // The release is queued as well, so the end of the drag is awaited before the size is
        // checked once more: letting go must not change it.
        EXPECT_TRUE(lvtest::PumpUntil([&] { return bar->ResizeHandle == 0 && bar->MouseMoveState == 0; })) << c.name;
        EXPECT_EQ(c.expected, Describe(bar->LastPos, bar->LastSize)) << c.name;
    }
}

TEST(BarMouseDrag, MovingStaysOnTheMonitor)
{
    lvtest::CBarWindowFixture f;
    CVarnelMenuObject* bar = PlacedBar(f, RECT{300, 300, 400, 360});
    const int width = GetMonitorMetrics(bar->Monitor, 0);
    const int height = GetMonitorMetrics(bar->Monitor, 1);
    // This is 10 pixels right of and below the bar's corner, and the move keeps that offset. With
    // the cursor at (350, 420) the corner is at (340, 410).
    SetCursorPos(310, 310);
    CLeftButton button;
    // Waits until the system reports the button as held, so the move starts during a real press.
    ASSERT_TRUE(lvtest::PumpUntil([] { return LeftButtonDown() != 0; }));
    CVarnelMenuObject::BeginMoveBar(bar);
    EXPECT_EQ(1, bar->Moving);
    MoveTo(bar, 350, 420);
    EXPECT_EQ("340,410 100x60", Describe(bar->LastPos, bar->LastSize));
    // The offset alone would put the corner at width - 12, far past the edge. The bar is held
    // where its right and bottom sides touch the monitor's.
    MoveTo(bar, width - 2, height - 2);
    EXPECT_EQ(std::to_string(width - 100) + "," + std::to_string(height - 60) + " 100x60",
              Describe(bar->LastPos, bar->LastSize));
    // Here the offset would give -8 on both axes, which is held at 0.
    MoveTo(bar, 2, 2);
    EXPECT_EQ("0,0 100x60", Describe(bar->LastPos, bar->LastSize));
    RECT window;
    GetWindowRect(bar->Window, &window);
    EXPECT_EQ(0, window.left);
    EXPECT_EQ(0, window.top);
    button.Release();
    EXPECT_TRUE(lvtest::PumpUntil([&] { return bar->Moving == 0; }));
    EXPECT_EQ(1, bar->UserMoved);
}

namespace {

std::string SampleSkinPath()
{
    // The path starts from the folder of the test program, so the test does not depend on the
    // current directory, but the Skins folder has to be next to the program.
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    *strrchr(module, '\\') = 0;
    return std::string(module) + "\\Skins\\Slate\\Slate.lvskin";
}

} // namespace

TEST(BarMouseDrag, GripDragMovesSpaceBetweenFlexibleSections)
{
    struct Case {
        const char* name;
        int vertical;
        RECT place;
        // The horizontal case takes the width of the sections' minimum size, 30, and the vertical
        // case its height, 22.
        int smallest;  // the sections' minimum length along the bar
    };
    // Two sections of 196 share the bar's length; the second one's grip is dragged back and forth
    // and then far beyond what the first can give.
    const Case cases[] = {
        {"horizontal bar", 0, {100, 500, 500, 530}, 30},
        {"vertical bar", 1, {100, 100, 160, 500}, 22},
    };
    // Loaded once for both cases. It is released after the loop, when the fixtures whose bars
    // point at it are gone.
    SKINDATA* skin = LoadSkin(SampleSkinPath().c_str(), 0);
    ASSERT_NE(nullptr, skin);
    for (const Case& c : cases) {
        lvtest::CBarWindowFixture f;
        CVarnelMenuObject* bar = PlacedBar(f, c.place);
        bar->Skin = skin;
        bar->DisplayVertically = c.vertical;
        // A bar without layout phases keeps the sections' own flexibility.
        bar->IsInternalBar = 1;
        // Index -1 appends, so the array order is also the order in the bar, and an index here
        // matches the section index the bar reports.
        CVarnelMenuSection* sections[2];
        for (CVarnelMenuSection*& s : sections) {
            s = new lvtest::CSizedSection(bar, SIZE{30, 22}, SIZE{1000, 1000});
            s->Properties.bResizable = 1;
            bar->InsertSection(-1, s);
        }
        // Reads the rectangle anew on each call, since every drag step lays the sections out
        // again.
        auto length = [&](int i) {
            const RECT& r = sections[i]->SectionRect;
            return c.vertical ? r.bottom - r.top : r.right - r.left;
        };
        // Client point of the grip, a little inside the second section's near edge.
        auto gripPoint = [&] {
            const RECT& r = sections[1]->SectionRect;
            return c.vertical ? POINT{15, r.top + 2} : POINT{r.left + 2, 15};
        };
        // Keeps the real cursor and the client point of the message in step, adding the bar's
        // corner to get screen coordinates. A button-up carries no MK_LBUTTON, because the flags
        // name the buttons still held.
        auto send = [&](UINT message, POINT at) {
            SetCursorPos(c.place.left + at.x, c.place.top + at.y);
            bar->ProcessMouseMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
        };
        // Fixes the first section's length; the layout then gives the second one the rest, which
        // is also 196.
        sections[0]->Properties.LastWidth = 196;
        sections[1]->HasGrip = 1;
        // The grip point is read from the section rectangles, so the layout has to run before the
        // first press.
        bar->RecalcRects(0, 0);
        ASSERT_EQ(196, length(0)) << c.name;
        ASSERT_EQ(196, length(1)) << c.name;
        // The drag only shifts length between the two, so this sum of 392 has to hold after every
        // step.
        const int total = length(0) + length(1);

        send(WM_LBUTTONDOWN, gripPoint());
        // The dragged section is stored statically, for all bars at once. It holds the index of
        // the section whose grip is held, or -1 when there is none.
        ASSERT_EQ(1, CVarnelMenuObject::GripDragSection) << c.name;
        EXPECT_EQ(bar->Window, GetCapture()) << c.name;
        // The steps build on each other: 196 - 40 = 156, then 156 + 20 = 176. The last would leave
        // 176 - 160 = 16, below the minimum, so the first section stops at 30 or 22 and the second
        // takes the remaining 362 or 370.
        const struct {
            int delta;
            int first;
        } steps[] = {{-40, 156}, {20, 176}, {-160, c.smallest}};
        for (const auto& step : steps) {
            // The grip moves with the section's edge: the cursor starts from its place on it.
            POINT at = gripPoint();
            (c.vertical ? at.y : at.x) += step.delta;
            send(WM_MOUSEMOVE, at);
            EXPECT_EQ(step.first, length(0)) << c.name << " " << step.delta;
            EXPECT_EQ(total - step.first, length(1)) << c.name << " " << step.delta;
        }
        EXPECT_EQ(1, bar->GripModified) << c.name;

        send(WM_LBUTTONUP, gripPoint());
        // The release has to undo the whole drag state, because the static index would otherwise
        // carry over into the next case's bar.
        EXPECT_EQ(-1, CVarnelMenuObject::GripDragSection) << c.name;
        EXPECT_EQ(nullptr, GetCapture()) << c.name;
        EXPECT_EQ(0, bar->ArrowRepeat[1]) << c.name;
    }
    ReleaseSkin(skin);
}

namespace {

// Counts the clicks that reach the item, so a test can tell a release that was used up by a resize
// from one that was passed on.
class CClickCounter : public CVarnelMenuItem {
public:
    CClickCounter(CVarnelMenuObject* bar, CVarnelMenuSection* section) : CVarnelMenuItem(bar, section, "click") {}
    void OnClick() override { ++clicks; }
    int clicks = 0;
};

} // namespace

TEST(BarMouseDrag, TheReleaseThatEndsAResizeIsNoClick)
{
    lvtest::CBarWindowFixture f;
    SetRect(&f.Skin()->ResizeBorderSize, 4, 4, 4, 4);
    CVarnelMenuObject* bar = PlacedBar(f, RECT{300, 300, 400, 360});
    bar->ResizableWidth = bar->ResizableHeight = 1;
    CVarnelMenuSection* section = new CVarnelMenuSection(bar, -1, 0);
    bar->InsertSection(-1, section);
    // No layout runs here, so the rectangles are set by hand. Section and item fill the whole 100
    // x 60 bar, borders included, so a release anywhere on it could reach the item.
    SetRect(&section->SectionRect, 0, 0, 100, 60);
    SetRect(&section->InnerRect, 0, 0, 100, 60);
    CClickCounter* item = new CClickCounter(bar, section);
    SetRect(&item->ItemRect, 0, 0, 100, 60);
    section->InsertItem(-1, item);

    // The bar's right side is at 400, so x 398 lies within the 4-pixel border and the press takes
    // zone 4. The message's own point is (0, 0), so the zone comes from the cursor.
    SetCursorPos(398, 330);
    bar->ProcessMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(4, bar->ResizeHandle);
    // Moves the cursor well inside the item without a mouse move message, so the release is the
    // first the bar hears of the new position.
    SetCursorPos(350, 330);
    bar->ProcessMouseMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(0, bar->ResizeHandle);
    EXPECT_EQ(0, item->clicks);
    EXPECT_EQ(0, bar->MouseMoveState);
    EXPECT_EQ(nullptr, GetCapture());

    // A press and release inside the bar is a click as ever.
    bar->ProcessMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    bar->ProcessMouseMessage(WM_LBUTTONUP, 0, 0);
    // A count of exactly 1 shows that the first release added nothing and that the resize left no
    // state behind to swallow this click.
    EXPECT_EQ(1, item->clicks);
}

TEST(BarMouseDrag, UserResizeMovesOnlyTheDraggedEdgeOfLinkedAndFreeBars)
{
    struct Case {
        const char* name;
        int linked;
        int handle;
        RECT asked;  // left, top, width, height as the drag step asks
        const char* expected;
    };
    // The bar starts at (300, 300), 200 x 40.
    const Case cases[] = {
        {"free bar, top edge", 0, 1, {300, 280, 200, 60}, "300,280 200x60"},
        {"linked bar, top edge", 1, 1, {300, 280, 200, 60}, "300,280 200x60"},
        {"linked bar, left edge", 1, 3, {270, 300, 230, 40}, "270,300 230x40"},
        {"linked bar, bottom-right corner", 1, 8, {300, 300, 220, 50}, "300,300 220x50"},
    };
    for (const Case& c : cases) {
        lvtest::CBarWindowFixture f;
        // The popup item needs a bar and a section of its own, so a second bar holds it. The
        // linked cases then point the tested bar at that item.
        CVarnelMenuObject* opener = f.NewBar();
        CVarnelMenuSection* section = new CVarnelMenuSection(opener, -1, 0);
        opener->InsertSection(-1, section);
        CVarnelMenuItem_Popup* item = new CVarnelMenuItem_Popup(opener, section, -1, 0);
        section->InsertItem(-1, item);
        CVarnelMenuObject* bar = PlacedBar(f, RECT{300, 300, 500, 340});
        bar->LinkedPopupItem = c.linked ? item : nullptr;
        // Set by hand in place of a real press, so the position call runs as a step of a drag on
        // that edge, with no mouse involved.
        bar->ResizeHandle = c.handle;
        // The last two fields of the rectangle are passed as width and height. For the top edge,
        // 280 + 60 = 340 keeps the bottom where 300 + 40 had it, and a link to a popup item must
        // not shift that.
        bar->UserSetPos(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom, 1, 0);
        bar->ResizeHandle = 0;
        EXPECT_EQ(c.expected, Describe(bar->LastPos, bar->LastSize)) << c.name;
        EXPECT_EQ(0, bar->SizeChanging) << c.name;
        // Cuts the link before the fixture goes away, so neither bar is torn down while one still
        // refers to an item of the other.
        bar->LinkedPopupItem = nullptr;
    }
}
