// Resource identifiers of the menu editor: its dialog, menu, icons, controls and commands.
#pragma once

#define IDD_MENU_EDITOR 1536
#define IDM_MENU_EDITOR 227

// Icons of the Available rows and the editor's window icon (drawn by tools/make_editor_icons.py;
// 128 is the shortcut kind's icon).
#define IDI_EDITOR_POPUP 126
#define IDI_EDITOR_CLOCK 132
#define IDI_EDITOR_TASKBAR 136
#define IDI_EDITOR_SYSTRAY 138
#define IDI_EDITOR_PLUGIN 159
#define IDI_MENU_EDITOR 188
#define IDI_EDITOR_SEPARATOR 211
// The Folder kind's list icon (resources/kinds.rc): one picture for both.
#define IDI_EDITOR_MFU 253
#define IDI_EDITOR_COMMAND 254
#define IDI_EDITOR_WIDGET 331

#define IDC_ME_CURRENT_BAR 1738
#define IDC_ME_TITLE_LABEL 1715
#define IDC_ME_TITLE 1716
#define IDC_ME_PARENT 1717
#define IDC_ME_TABS 1354
#define IDC_ME_CONTENT_HELP 1424
#define IDC_ME_AVAILABLE_LABEL 1025
#define IDC_ME_AVAILABLE 1280
#define IDC_ME_ADDREMOVE_LABEL 1419
#define IDC_ME_ADD 1282
#define IDC_ME_REMOVE 1283
#define IDC_ME_ACTIVE_LABEL 1026
#define IDC_ME_ACTIVE 1027
#define IDC_ME_CONFIGURE 1029
#define IDC_ME_UPDOWN 1313
#define IDC_ME_MOVE_LABEL 1422
#define IDC_ME_SKINS_LABEL 1718
#define IDC_ME_SKINS 1719
#define IDC_ME_PREVIEW_LABEL 1720
#define IDC_ME_PREVIEW 1266
#define IDC_ME_VISIBILITY 1727
#define IDC_ME_TRANSPARENT 1728
#define IDC_ME_OPAQUE 1729
#define IDC_ME_ALPHA 1735
#define IDC_ME_HOTKEY_HELP 1722
#define IDC_ME_HOTKEY_LABEL 40199
#define IDC_ME_HOTKEY 1256
#define IDC_ME_CHANGE_KEY 1408
#define IDC_ME_CLEAR_KEY 1721
#define IDC_ME_HIDE_TASKBAR 1127
#define IDC_ME_BAR_LIST 1418

#define IDM_ME_CHOOSE_MENU 40204
#define IDM_ME_ABOUT 40010
#define IDM_ME_FILE_PLACEHOLDER 40205
// "Menus" entry i has 150 + i.
#define IDM_ME_FIRST_BAR 150

// What the Available rows add.
#define IDM_ADD_SHORTCUT 40175
#define IDM_ADD_FOLDER_MENU 40176
#define IDM_ADD_POPUP 40174
#define IDM_ADD_COMMAND 40178
#define IDM_ADD_CLOCK 40163
#define IDM_ADD_TASKBAR 40165
#define IDM_ADD_MFU_LIST 40186
#define IDM_ADD_SYSTRAY 40166
#define IDM_ADD_WIDGET 40200
#define IDM_ADD_PLUGIN 40181
#define IDM_ADD_SEPARATOR 40198
