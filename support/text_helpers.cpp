/*
 * Small text routines for menus, ini keys and name comparison, together with global atom cleanup
 * and a shared menu font. The routines are largely independent, but numbers pass through
 * FormatDecimal both when ini values are written and when key names are assembled. Only the font
 * keeps state between calls.
 */
#include "support/text_helpers.h"

#include "support/ini_text_writer.h"
#include "support/safe_string.h"

#include <cstring>
#include <string>

// The result is built in a separate string because the text grows. "A&B" becomes "A&&B" in a
// buffer of 5; a buffer of 4 keeps "A&&" and returns 0.
int EscapeAmpersands(char* text, size_t size)
{
    if (!text || size == 0)
        return 0;
    // Ends the buffer by force, so the loop below stops inside it even if the caller passed
    // unended text.
    text[size - 1] = '\0';
    std::string escaped;
    int fit = 1;
    for (const char* p = text; *p; ++p) {
        size_t need = *p == '&' ? 2 : 1;
        if (escaped.size() + need > size - 1) {
            fit = 0;
            break;
        }
        escaped.append(need, *p);
    }
    SafeCopy(text, size, escaped.c_str());
    return fit;
}

int GlobalDeleteAtomAll(const char* name)
{
    if (!name)
        return 1;
    ATOM atom;
    // Each deletion takes away one reference, so an atom that was added three times needs three
    // rounds before it is no longer found.
    while ((atom = GlobalFindAtomA(name)) != 0) {
        if (GlobalDeleteAtom(atom) != 0)
            break; // not ours to delete: stop rather than spin
    }
    return 1;
}

std::string LowerAscii(const char* text)
{
    std::string lower(text ? text : "");
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return lower;
}

namespace {

bool IsPlainNameText(const char* text)
{
    for (; *text; text++) {
        const char c = *text;
        if (!(c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

}  // namespace

bool IsSameTextNoCase(const char* a, const char* b)
{
    // A null pointer counts as empty text. Any character outside the plain set hands the whole
    // comparison to the system, which folds by locale.
    if (!a || !b || !IsPlainNameText(a) || !IsPlainNameText(b))
        return !lstrcmpiA(a ? a : "", b ? b : "");
    // An 'i' folds otherwise in some languages: the system decides wherever one takes part.
    for (; *a && *b; a++, b++) {
        const char x = *a >= 'A' && *a <= 'Z' ? (char)(*a - 'A' + 'a') : *a;
        const char y = *b >= 'A' && *b <= 'Z' ? (char)(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
        // Everything before this point already matched, so only the rest is compared: "Bin1" and
        // "bIN1" leave "in1" and "IN1" to the system.
        if (x == 'i')
            return !lstrcmpiA(a, b);
    }
    return *a == *b;
}

BOOL WriteIniInt(const char* section, const char* key, int value, const char* file)
{
    // The longest value, -2147483648, takes 11 characters and the NUL.
    char text[16];
    FormatDecimal(text, value);
    return WriteIniString(section, key, text, file);
}

void JoinKeyPieces(char* out, size_t outSize, const char* a, int hasFirst, int first, const char* b, int hasSecond,
                   int second, const char* c)
{
    if (!out || !outSize)
        return;
    size_t at = 0;
    auto put = [&](const char* text) {
        // One place is held back for the NUL. "Item", 3, "_", 12 gives "Item3_12", but with an
        // outSize of 6 only "Item3".
        for (; text && *text && at + 1 < outSize; text++)
            out[at++] = *text;
    };
    char number[12];
    put(a);
    if (hasFirst) {
        FormatDecimal(number, first);
        put(number);
    }
    put(b);
    if (hasSecond) {
        FormatDecimal(number, second);
        put(number);
    }
    put(c);
    out[at] = '\0';
}

BOOL WritePrivateProfileInt(int value, const char* section, const char* key, const char* file)
{
    return WriteIniInt(section, key, value, file);
}

// Callers share this handle, so they must not delete it. A failed creation leaves it NULL and the
// next call tries again.
HFONT GetBoldMenuFont()
{
    static HFONT font = NULL;
    if (font)
        return font;
    // The metrics record as Windows XP knows it; later systems accept it as well.
    enum { kNonClientMetricsSize = 340 };
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    metrics.cbSize = kNonClientMetricsSize;
    LOGFONTA logFont;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        logFont = metrics.lfMenuFont;
    else if (!GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont))
        return NULL;
    logFont.lfWeight = FW_BOLD;
    font = CreateFontIndirectA(&logFont);
    return font;
}
