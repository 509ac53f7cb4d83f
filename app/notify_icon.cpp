/*
 * Keeps one notification-area icon in line with a record held in the object. Setters change the
 * record first and then go through Update, which reaches the shell only while the icon counts as
 * shown; earlier changes wait in the record for Show. Mouse notices come back through the window's
 * callback message to OnNotify, which opens the menu by way of Track. The object owns its menu but
 * not its icon, and it hides the icon before the menu is destroyed.
 */
#include "app/notify_icon.h"

#include "support/safe_string.h"

#include <shellapi.h>

// With four-byte handles the sum is 24 for the first six fields, then 128, 8, 256, 4, 64, 4 and
// 16: 504 in all. Eight-byte handles would break it.
static_assert(sizeof(NOTIFYICONRECORD) == NOTIFYICONRECORD_SIZE, "the shell takes the record at this size");

namespace {

// The cast works because the fields follow the header's structure from its start, and cbSize tells
// the shell where the record ends.
BOOL CallShell(DWORD action, NOTIFYICONRECORD* record)
{
    return Shell_NotifyIconA(action, reinterpret_cast<PNOTIFYICONDATAA>(record));
}

} // namespace

CNotifyIcon::CNotifyIcon(HWND window, UINT iconId, UINT callbackMessage)
    : MenuOnLeftButtonUp(0), MenuOnRightButtonUp(1), MenuOnLeftDoubleClick(0), m_shown(0), m_tracking(0)
{
    ZeroMemory(&m_record, sizeof(m_record));
    m_record.cbSize = NOTIFYICONRECORD_SIZE;
    m_record.hWnd = window;
    m_record.uID = iconId;
    m_record.uCallbackMessage = callbackMessage;
    m_record.uFlags = NIF_MESSAGE;
    // This empty menu has no submenu, so Track answers 0 until SetMenu brings a real one.
    m_menu = CreatePopupMenu();
}

CNotifyIcon::~CNotifyIcon()
{
    Hide();
    if (m_menu)
        DestroyMenu(m_menu);
}

int CNotifyIcon::Show()
{
    // A failed add leaves the flag set, so that the next show tries again.
    if (m_shown)
        CallShell(NIM_MODIFY, &m_record);
    // Also done for an icon already shown: the shell refuses a second add of the same id, but
    // accepts it if the icon had been lost.
    CallShell(NIM_ADD, &m_record);
    m_shown = 1;
    return 1;
}

int CNotifyIcon::Hide()
{
    if (!m_shown)
        return 0;
    CallShell(NIM_DELETE, &m_record);
    m_shown = 0;
    return 1;
}

int CNotifyIcon::Update()
{
    if (!m_shown)
        return 0;
    CallShell(NIM_MODIFY, &m_record);
    return 1;
}

int CNotifyIcon::SetTip(const char* text)
{
    if (text && text[0]) {
        SafeCopy(m_record.szTip, text);
        m_record.uFlags |= NIF_TIP;
    } else {
        m_record.szTip[0] = '\0';
        m_record.uFlags &= ~NIF_TIP;
    }
    Update();
    return 1;
}

int CNotifyIcon::SetIcon(HICON icon)
{
    m_record.hIcon = icon;
    if (icon)
        m_record.uFlags |= NIF_ICON;
    else
        m_record.uFlags &= ~NIF_ICON;
    Update();
    return 1;
}

int CNotifyIcon::SetMenu(HMENU menu)
{
    if (!menu)
        return 0;
    // Setting the menu already held must not destroy it.
    if (m_menu && m_menu != menu)
        DestroyMenu(m_menu);
    m_menu = menu;
    return 1;
}

UINT CNotifyIcon::Track(UINT flags)
{
    HMENU popup = m_menu ? GetSubMenu(m_menu, 0) : NULL;
    // A notice that arrives while the menu is open must not open it a second time.
    if (!popup || m_tracking)
        return 0;
    // TrackPopupMenu runs its own message loop, so OnNotify can be entered again before it
    // returns.
    m_tracking = 1;
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    // Without the foreground, the menu would not close on a click elsewhere; the WM_NULL posted
    // afterwards completes the same arrangement.
    SetForegroundWindow(m_record.hWnd);
    // With flags of 0 the choice arrives at the window as WM_COMMAND; with TPM_RETURNCMD it is the
    // return value instead.
    UINT command = static_cast<UINT>(TrackPopupMenu(popup, flags, cursor.x, cursor.y, 0, m_record.hWnd, NULL));
    PostMessageA(m_record.hWnd, WM_NULL, 0, 0);
    m_tracking = 0;
    return command;
}

LRESULT CNotifyIcon::OnNotify(WPARAM, LPARAM lParam)
{
    if ((lParam == WM_LBUTTONUP && MenuOnLeftButtonUp) || (lParam == WM_RBUTTONUP && MenuOnRightButtonUp) ||
        (lParam == WM_LBUTTONDBLCLK && MenuOnLeftDoubleClick))
        Track(0);
    return 0;
}

UINT CNotifyIcon::TrackMenu() { return Track(TPM_RETURNCMD); }
