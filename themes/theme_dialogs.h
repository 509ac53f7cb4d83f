#pragma once
// The small dialogs that describe and copy the loaded theme: its description (modeless), Save
// As (a copy in a new folder), an alternate style (a new theme file in the same folder), and the
// name prompt for saving a bar as a template.
#include <windows.h>

enum { TEMPLATE_NAME_SIZE = 260, THEME_NAME_MAX_LENGTH = 255 };

// Why a name typed for a theme, style or template is refused.
enum ThemeNameProblem {
    THEME_NAME_OK,
    THEME_NAME_EMPTY,
    THEME_NAME_FORBIDDEN_CHARACTER, // \ / : * ? " < > |
    THEME_NAME_TOO_LONG,            // more than 255 characters
    THEME_NAME_DEVICE,              // CON, NUL, COM1 ... would name a device, not a file
};
ThemeNameProblem CheckThemeName(const char* name);

int ShowThemeDescription();
HWND GetThemeDescriptionWindow();
INT_PTR CALLBACK ThemeDescriptionDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The modal prompts, owned by owner; each returns when the dialog ends.
void RunSaveThemeAs(HWND owner);
INT_PTR CALLBACK SaveThemeAsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RunAlternateStyle(HWND owner);
INT_PTR CALLBACK AlternateStyleDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks for a template name; name (TEMPLATE_NAME_SIZE characters) holds it afterwards, or is empty.
void AskTemplateName(HWND owner, char* name);
INT_PTR CALLBACK TemplateNameDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Saves the loaded theme, with its changes, as a copy named name in a new folder beside its own,
// whose old content stays as it was on disk, and loads the copy. 1 when done, 0 for a refused
// name (nothing touched), -1 when a step failed (the message says where both copies are).
int SaveThemeAsCopy(HWND owner, const char* name);
// Saves the loaded theme as a new style file name[_i].lvtheme in its folder. 1 when done.
int SaveThemeAsAlternateStyle(HWND owner, const char* name);
