// Fonts that skins describe by face, size and attribute bits.
#include "skin/skin_data.h"
#include "skin/skin_images.h"

#include "support/safe_string.h"

#include <cstdlib>

namespace {

// The first matching bit wins, so attributes 17 (bold plus not antialiased) give
// NONANTIALIASED_QUALITY whatever other quality bits are set.
BYTE QualityFromAttributes(int attributes)
{
    if (attributes & SKINFONT_NOT_ANTIALIASED)
        return NONANTIALIASED_QUALITY;
    if (attributes & SKINFONT_QUALITY_ANTIALIASED)
        return ANTIALIASED_QUALITY;
    if (attributes & SKINFONT_QUALITY_PROOF)
        return PROOF_QUALITY;
    return DEFAULT_QUALITY;
}

// Leaves height, width and weight to the caller; SKINFONT_BOLD is not looked at here.
void FillFontAttributes(LOGFONTA* font, const char* face, int attributes)
{
    font->lfItalic = (attributes & SKINFONT_ITALIC) ? 1 : 0;
    font->lfUnderline = (attributes & SKINFONT_UNDERLINE) ? 1 : 0;
    font->lfStrikeOut = (attributes & SKINFONT_STRIKEOUT) ? 1 : 0;
    font->lfQuality = QualityFromAttributes(attributes);
    SafeCopy(font->lfFaceName, face ? face : "");
}

} // namespace

// A positive height is in tenths of a point; a negative one goes into lfHeight unchanged. The two
// unnamed parameters are ignored. The caller owns the returned font.
HFONT CreatePointFont(HDC dc, const char* face, int height, int width, int, int, int attributes,
                      int logicalResolution)
{
    if (!dc)
        return nullptr;
    // Sizes far beyond any real font would overflow the conversions below.
    const int limit = 100000;
    height = height < -limit ? -limit : (height > limit ? limit : height);
    width = width < -limit ? -limit : (width > limit ? limit : width);
    int saved = SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    // With the identity transform and zero origins, DPtoLP below only scales the size and adds no
    // offset. RestoreDC undoes all of this for the caller.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);

    float resolutionX, resolutionY;
    if (logicalResolution) {
        resolutionX = (float)GetDeviceCaps(dc, LOGPIXELSX);
        resolutionY = (float)GetDeviceCaps(dc, LOGPIXELSY);
    } else {
        // Pixels per inch from the physical size in millimetres, or 96 when the device reports
        // none.
        int sizeX = GetDeviceCaps(dc, HORZSIZE), sizeY = GetDeviceCaps(dc, VERTSIZE);
        resolutionX = sizeX ? 25.4f * GetDeviceCaps(dc, HORZRES) / sizeX : 96.0f;
        resolutionY = sizeY ? 25.4f * GetDeviceCaps(dc, VERTRES) / sizeY : 96.0f;
    }
    // Still ten times too large: height 120 at 96 dpi gives 160, which becomes lfHeight -16 below
    // when one logical unit is one pixel.
    POINT point = {(LONG)(width * resolutionX / 72.0f), (LONG)(height * resolutionY / 72.0f)};
    DPtoLP(dc, &point, 1);

    LOGFONTA font = {};
    font.lfHeight = height < 0 ? height : -(LONG)(labs(point.y) / 10.0f + 0.5f);
    font.lfWeight = (attributes & SKINFONT_BOLD) ? FW_BOLD : 0;
    FillFontAttributes(&font, face, attributes);
    HFONT result = CreateFontIndirectA(&font);

    // The first font, made with width 0, supplies the natural average width, which is scaled by
    // width to height: average 7 with width 60 and height 120 gives 4.
    if (result && width != 0 && point.y != 0) {
        HGDIOBJ old = SelectObject(dc, result);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        // A font still selected into a DC must not be deleted.
        SelectObject(dc, old);
        DeleteObject(result);
        font.lfWidth = (LONG)((float)metrics.tmAveCharWidth * labs(point.x) / labs(point.y) + 0.5f);
        result = CreateFontIndirectA(&font);
    }
    RestoreDC(dc, saved);
    return result;
}

HFONT CreatePointFontDefault(HDC dc, const char* face, int height, int width, int attributes, int logicalResolution)
{
    return CreatePointFont(dc, face, height, width, 0, 0, attributes, logicalResolution);
}

HFONT GetVerdanaBoldFont()
{
    // One font shared by all callers, who must not delete it. After a failure it stays null, so
    // the next call tries again.
    static HFONT font = nullptr;
    if (font)
        return font;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    font = CreatePointFontDefault(screen, "Verdana Bold", 120, 0, SKINFONT_BOLD, 1);
    ReleaseDC(nullptr, screen);
    return font;
}

// Height and weight reach GDI unconverted, so bold comes from weight alone.
HFONT CreateSkinFont(const char* face, int height, int weight, int attributes)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = weight;
    FillFontAttributes(&font, face, attributes);
    return CreateFontIndirectA(&font);
}
