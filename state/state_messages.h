#pragma once
// Registered messages the shared state posts to the main window.

// A full-screen program came to the front or went (wParam: its window).
#define LVSTR_ONTOPAPPSHOWNORHIDDEN "MyOnTopApp ShownOrHidden"
