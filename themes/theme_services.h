#pragma once
// What the bars ask of the current theme.

// 1 while a theme loads its bars.
int IsThemeLoading();
// The taskbar hiding the theme asks for is checked again once the bars have settled.
void RequestHiddenTaskbarUpdate();
// 1 when the current theme says never to save its bars.
int IsAutoSaveDisabled();
