#pragma once
// The popup item's pages: the popup page, the popup part of its first property page, and the
// advanced and add-bar dialogs.
#include <windows.h>

class CVarnelMenuItem_Popup;

// Lists the item's bar names and the bars it could add in the dialog (NULL: the item's first
// page, else its popup page), which the item then remembers. Unless bForce, a hidden dialog is
// left alone. The titles given are selected where found.
void FillPopupBarLists(CVarnelMenuItem_Popup* item, HWND dialog, int bForce, const char* availableToSelect,
                       const char* associatedToSelect);

// lParam of WM_INITDIALOG is the item for all three.
INT_PTR CALLBACK PopupItemPageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Modal: ends with 1 after OK, 0 after Cancel.
INT_PTR CALLBACK PopupAdvancedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Modal: ends with 1 when a bar was added, 0 otherwise.
INT_PTR CALLBACK PopupAddBarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
