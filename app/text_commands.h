#pragma once
// Text commands other processes send to the main window by WM_COPYDATA: plain texts from a second
// start, bracketed commands from the external skin editor, and the texts sent back to it.
#include <windows.h>

#include "app/app_services.h"

// Runs a received text (NUL-terminated, changed in place) from sender (0 from a second start).
LRESULT HandleTextCommand(HWND sender, char* text);

// A bracketed text split in place: "<command><first><second>third". Absent fields are null.
struct SkinEditorCommand {
    char* Command;
    char* Arg1;
    char* Arg2;
    char* Arg3;
};

// Splits text (which must begin with "<") into its fields, writing NULs into it. Each of the
// first three fields must open with "<" and close with ">"; parsing stops at the first that
// does not, leaving it and the later ones null. Returns 1 when the text was bracketed.
int ParseSkinEditorCommand(char* text, SkinEditorCommand* command);

// Sends text to window by WM_COPYDATA with the main window as sender and two NULs after the
// text. A peer that hangs or takes too long gives 0, as does a missing argument; while waiting
// the thread still answers what the peer sends back.
LRESULT SendTextCommand(HWND window, const char* text);

// The section of the last edit command, or null.
const char* GetLastEditedSection();
void FreeLastEditedSection();

// OpenFileFromCommandLine, the entry point for a plain text naming a file, is in
// app/app_services.h.
