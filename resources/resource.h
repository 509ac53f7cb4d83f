#pragma once
// Resource identifiers of the program: icons, menus, dialogs and their controls.
#define IDI_LUNAVEX 106

// General Options dialog
#define IDD_GENERAL_OPTIONS 1550
#define IDC_OPTIONS_APPLY 3
#define IDC_OPTIONS_TAB 1457
#define IDC_SMARTMENUS_ENABLED 1132
#define IDC_SMARTMENUS_LABEL 1320
#define IDC_SMARTMENUS_NUMBER 1314
#define IDC_SMARTMENUS_SPIN 1313
#define IDC_SMARTMENUS_UNIT 1315
#define IDC_START_WITH_WINDOWS 1127
#define IDC_HIDE_TRAY_ICON 1130
