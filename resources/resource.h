#pragma once
// Resource identifiers of the program: icons, menus, dialogs and their controls.
#define IDI_LUNAVEX 106
