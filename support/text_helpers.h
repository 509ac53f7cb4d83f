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
// lstrcmpiA(a, b) == 0. Names of plain ASCII letters, digits and spaces are compared here: the
// system's comparison costs about a microsecond, and a bar save asks once for every item.
bool IsSameTextNoCase(const char* a, const char* b);
// The pieces joined, cut to fit out (always ended): "%s%d%s%d%s" without the cost of a format.
// A piece may be NULL; a number is written only when its flag is set.
void JoinKeyPieces(char* out, size_t outSize, const char* a, int hasFirst, int first, const char* b, int hasSecond,
                   int second, const char* c);
// value in decimal, as "%d" writes it, ended; returns its length. out holds at least 12
// characters. Inline: saves format tens of thousands of numbers.
inline size_t FormatDecimal(char* out, int value)
{
    char digits[12];
    size_t n = 0;
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    size_t at = 0;
    if (value < 0)
        out[at++] = '-';
    while (n)
        out[at++] = digits[--n];
    out[at] = '\0';
    return at;
}
// The shared bold menu font, made on first use and kept for the life of the process.
HFONT GetBoldMenuFont();
