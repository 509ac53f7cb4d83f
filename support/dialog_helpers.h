#pragma once
// Thin wrappers the dialogs and property pages share: dialog controls with change detection,
// list-view columns and items, and a critical section with a scoped lock.
#include <windows.h>

#include <cstddef>

void DlgSetCheck(HWND dialog, int id, int state);
int DlgGetCheck(HWND dialog, int id);
// 1 (and the new state stored) when the check state differs from *stored; 0 otherwise or for a
// null pointer.
int DlgReadCheckChanged(HWND dialog, int id, int* stored);
void DlgSetText(HWND dialog, int id, const char* text);
// With a buffer: the control's text (cut to size) and its length; without one: the text's
// length as the control reports it.
int DlgGetText(HWND dialog, int id, char* buffer, size_t size);
// 1 (and the control's text read into buffer, cut to size) when the control's text differs from
// the stored one ignoring case; 0 otherwise or for a null buffer.
int DlgReadTextChanged(HWND dialog, int id, char* buffer, size_t size);
// The text of the list box's selected entry; 0 (and out emptied) when nothing is selected, the
// entry is empty or it does not fit.
int DlgGetSelectedListText(HWND dialog, int id, char* out, size_t outSize);
template <size_t N> inline int DlgGetText(HWND dialog, int id, char (&buffer)[N])
{
    return DlgGetText(dialog, id, buffer, N);
}
template <size_t N> inline int DlgReadTextChanged(HWND dialog, int id, char (&buffer)[N])
{
    return DlgReadTextChanged(dialog, id, buffer, N);
}

// A width below 1 leaves the control's default width. 0 for a null list or text, else 1.
int ListViewInsertColumn(HWND list, int column, const char* text, int width, int subItem, int imageFlag);
// The image when image >= 0, the item data when not 0, the indent when >= 0. The new item's
// index, or -1.
int ListViewInsertItem(HWND list, const char* text, int item, int image, LPARAM data, int indent);
// Sets the subitem to the last component of the path.
int ListViewSetItemText(HWND list, int item, int subItem, const char* path);

class CCritSec {
public:
    CCritSec() { InitializeCriticalSection(&m_section); }
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    void Delete() { DeleteCriticalSection(&m_section); }
    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }
    int TryEnter() { return TryEnterCriticalSection(&m_section) ? 1 : 0; }

private:
    CRITICAL_SECTION m_section;
};

// Holds a critical section from construction until Unlock or destruction, leaving it once.
class CCritSecLock {
public:
    explicit CCritSecLock(CCritSec* section) : m_section(section)
    {
        if (m_section)
            m_section->Enter();
    }
    // The try-lock: holds the section only when it could be entered at once (see IsLocked).
    CCritSecLock(CCritSec* section, int tryOnly) : m_section(NULL)
    {
        if (section && (tryOnly ? section->TryEnter() : (section->Enter(), 1)))
            m_section = section;
    }
    ~CCritSecLock() { Unlock(); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;
    void Unlock()
    {
        if (m_section)
            m_section->Leave();
        m_section = NULL;
    }
    int IsLocked() const { return m_section ? 1 : 0; }

private:
    CCritSec* m_section;
};
