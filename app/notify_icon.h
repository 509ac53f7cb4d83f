#pragma once
// The program's own icon in the notification area: its record for the shell, whether it is
// shown, and the menu it pops up.
#include <windows.h>

// The shell's icon record in the size the program passes (that of Windows 2000 and XP); newer
// headers make it larger.
struct NOTIFYICONRECORD {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    CHAR szInfo[256];
    UINT uTimeoutOrVersion;
    CHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
};
enum { NOTIFYICONRECORD_SIZE = 504 };

class CNotifyIcon {
public:
    CNotifyIcon(HWND window, UINT iconId, UINT callbackMessage);
    ~CNotifyIcon();
    CNotifyIcon(const CNotifyIcon&) = delete;
    CNotifyIcon& operator=(const CNotifyIcon&) = delete;

    int Show();
    int Hide();
    // Passes the record's changes to the shell while the icon is shown.
    int Update();
    int SetTip(const char* text);
    // The icon stays the caller's.
    int SetIcon(HICON icon);
    // Takes the menu (whose first submenu pops up) and destroys the one held before.
    int SetMenu(HMENU menu);
    LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
    // Pops the first submenu up at the cursor; the chosen command, 0 for none.
    UINT TrackMenu();

    int IsShown() const { return m_shown; }
    HMENU GetMenu() const { return m_menu; }
    const NOTIFYICONRECORD& GetRecord() const { return m_record; }

    int MenuOnLeftButtonUp;
    int MenuOnRightButtonUp;
    int MenuOnLeftDoubleClick;

private:
    UINT Track(UINT flags);
    int m_shown;
    NOTIFYICONRECORD m_record;
    HMENU m_menu;
    int m_tracking;
};
