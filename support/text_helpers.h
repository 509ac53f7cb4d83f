#pragma once
// Menu texts and their font, integer ini writes and global atom cleanup.
#include <windows.h>

#include <cstddef>
#include <string>

// Doubles every "&" of text in place so that a menu shows it. size is the buffer's size: pairs
// that no longer fit are left off whole. Returns 1 when everything fit, 0 when it was cut.
int EscapeAmpersands(char* text, size_t size);
template <size_t N> inline int EscapeAmpersands(char (&text)[N]) { return EscapeAmpersands(text, N); }
// Deletes the global atom as often as it is still found. Returns 1.
int GlobalDeleteAtomAll(const char* name);
// The value as decimal text; the two differ only in the order of their arguments.
BOOL WriteIniInt(const char* section, const char* key, int value, const char* file);
BOOL WritePrivateProfileInt(int value, const char* section, const char* key, const char* file);
// The text with A to Z made lower case: names that compare without case, as keys of a map.
std::string LowerAscii(const char* text);
// The shared bold menu font, made on first use and kept for the life of the process.
HFONT GetBoldMenuFont();
