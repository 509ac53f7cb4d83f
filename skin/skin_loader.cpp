// The skin file reader: [General], the style sections, [Extras], the arrow sections and one
// section per drawable state, each key with its default, clamp and fallback.
#include "skin/skin_loader.h"

#include "skin/skin_cache.h"
#include "skin/skin_images.h"
#include "support/bitmap_helpers.h"
#include "support/ini_file_sections.h"
#include "support/ini_section.h"
#include "support/safe_string.h"
#include "support/win_helpers.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

// Font sizes beyond this many points are treated as this size, so that the size in tenths
// of a point cannot overflow.
constexpr int MAX_FONT_POINTS = 1000;
// Frame counts beyond this are cut, so that their sum cannot overflow.
constexpr int MAX_FRAME_COUNT = 10000;

// Expects low <= high.
int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// Shadow settings as the shadow keys give them (skin-wide in [General] or of one state).
struct ShadowValues {
    // ReadShadowKeys leaves this alone; its callers set it from ShadowEffect, where 0 means no
    // shadow.
    int effect;
    int blurIcons, blurText;
    int intensityIcons, intensityText;
    POINT iconOffset, textOffset;
    COLORREF color;
};

// Skin-wide values that only serve as defaults while the file is read.
struct SkinWideDefaults {
    // Fallbacks for the per-style keys ItemTextOnlyBuffer_LeftOfText, ItemIconBuffer_LeftOfIcon,
    // ItemIconBuffer_BetweenTextAndIcon and ItemIconBuffer_RightTextClip, in this order.
    int W1, W2, W3, W4;
    COLORREF textColor;
    COLORREF disabledTextColor;
    POINT textOffset, iconOffset;
    ShadowValues shadow;
};

// A colour key: absent gives absentColor, an empty value emptyColor, else the parsed value.
// *parsed (may be null) tells whether the value was parsed.
COLORREF ReadColor(CIniSection& reader, const char* key, COLORREF absentColor, COLORREF emptyColor, int* parsed = nullptr)
{
    // Cleared before the early returns, so that an absent or empty key reports 0. ReadState needs
    // this to tell a colour the state sets itself from an inherited one.
    if (parsed)
        *parsed = 0;
    const char* value = reader.GetValue(key, 1, nullptr, nullptr);
    if (!value)
        return absentColor;
    if (!*value)
        return emptyColor;
    if (parsed)
        *parsed = 1;
    return ParseColor(value);
}

// For keys where absent and empty mean the same.
COLORREF ReadColor(CIniSection& reader, const char* key, COLORREF fallback)
{
    return ReadColor(reader, key, fallback, fallback);
}

// The key name with a prefix or a style suffix; every name used here is short.
struct KeyName {
    char text[96];
    // KeyName("Title", "FontSize") gives "TitleFontSize", and KeyName("", "SectionBuffer_Left",
    // "_2") gives "SectionBuffer_Left_2".
    KeyName(const char* prefix, const char* key, const char* suffix = "")
    {
        SafeFormat(text, sizeof(text), "%s%s%s", prefix, key, suffix);
    }
    // The pointer leads into this object. Used as a temporary argument it lasts until the end of
    // the full call, so it must not be stored.
    operator const char*() const { return text; }
};

// Style index 0 has no suffix and index 1 gets "_2": the file counts styles from one and leaves
// the first unnumbered.
void StyleSuffix(int style, char* out, size_t size)
{
    if (style == 0)
        out[0] = 0;
    else
        SafeFormat(out, size, "_%d", style + 1);
}

// A value that must be kept whole (a file name): one that does not fit gives "", since a cut
// name could name another file.
void ReadWholeString(CIniSection& reader, const char* key, char* out, size_t size)
{
    const char* value = reader.GetValue(key, 1, nullptr, nullptr);
    if (!value || !SafeCopy(out, size, value))
        out[0] = 0;
}

// The image named by key, relative to the skin's folder.
HBITMAP ReadImage(CIniSection& reader, const SKINDATA* skin, const char* key, void** pixels, int useSystemColors)
{
    // Cleared first, so that no early return leaves a stale pixel pointer beside a null bitmap.
    if (pixels)
        *pixels = nullptr;
    const char* name = reader.GetValue(key, 1, nullptr, nullptr);
    if (!name || !*name)
        return nullptr;
    char path[MAX_PATH];
    // A path that does not fit is treated like a missing image, since a cut path could name
    // another file.
    if (!SafeFormat(path, sizeof(path), "%s%s", skin->Folder, name))
        return nullptr;
    return LoadSkinImage(GetSkinCacheInstance(), path, pixels, useSystemColors);
}

// The images of a skin's item states, each file loaded, scanned for key colour and masked once
// however many states name it; the states share the handles, which FreeSkinContents deletes
// once. Masking blackens the image's keyed pixels, so a second key colour for the same file gets
// a copy of its own.
struct CSharedImage {
    std::string path;
    // Part of the identity: the same file loaded with and without system colours is kept as two
    // images.
    int systemColors;
    HBITMAP bitmap;
    void* pixels;
    // Found once, right after loading. It has to be known before a mask is made, because masking
    // blackens the very pixels the scan looks for.
    int keyed;
    // Null until the first keyed state asks for it in ReadState; maskColor is the key colour it
    // was made with.
    HBITMAP mask;
    COLORREF maskColor;
};

class CSharedImages {
public:
    // The image named by the reader's "hBitmap" (consumed), or null when it names none or the
    // file does not load.
    CSharedImage* Get(CIniSection& reader, const SKINDATA* skin, int systemColors)
    {
        const char* name = reader.GetValue("hBitmap", 1, nullptr, nullptr);
        char path[MAX_PATH];
        if (!name || !*name || !SafeFormat(path, sizeof(path), "%s%s", skin->Folder, name))
            return nullptr;
        for (CSharedImage& image : m_images) {
            // A file that failed before is found here with a null bitmap, so it is not tried again
            // for every state that names it.
            if (image.systemColors == systemColors && !lstrcmpiA(image.path.c_str(), path))
                return image.bitmap ? &image : nullptr;
        }
        CSharedImage image = {path, systemColors, nullptr, nullptr, 0, nullptr, 0};
        image.bitmap = LoadSkinImage(GetSkinCacheInstance(), path, &image.pixels, systemColors);
        if (image.bitmap)
            image.keyed = FindMagentaPixels(image.bitmap, nullptr) ? 1 : 0;
        m_images.push_back(image);
        // The pointer stays valid while later images are added, because a deque does not move its
        // elements on push_back; a vector would. ReadState writes the mask through it.
        return image.bitmap ? &m_images.back() : nullptr;
    }

private:
    std::deque<CSharedImage> m_images;
};

// The common key sets the value for icons and text, then the two specific keys may replace it.
// ShadowBlur=4 with ShadowBlurText=1 gives 4 for icons and 1 for text. The effect member is left
// as it is.
void ReadShadowKeys(CIniSection& reader, ShadowValues* shadow)
{
    int blur = reader.GetInt("ShadowBlur", 2);
    shadow->blurIcons = shadow->blurText = blur;
    int value = reader.GetInt("ShadowBlurIcons", -1);
    if (value >= 0) shadow->blurIcons = value;
    value = reader.GetInt("ShadowBlurText", -1);
    if (value >= 0) shadow->blurText = value;

    int intensity = reader.GetInt("ShadowIntensity", 100);
    shadow->intensityIcons = shadow->intensityText = intensity;
    value = reader.GetInt("ShadowIntensityIcons", -1);
    if (value >= 0) shadow->intensityIcons = value;
    value = reader.GetInt("ShadowIntensityText", -1);
    if (value >= 0) shadow->intensityText = value;

    // The common offset may be negative. A specific one counts only from 0 upwards, since -1 marks
    // an absent key.
    int x = reader.GetInt("ShadowOffset.x", 0);
    shadow->iconOffset.x = shadow->textOffset.x = x;
    value = reader.GetInt("ShadowOffsetIcons.x", -1);
    if (value >= 0) shadow->iconOffset.x = value;
    value = reader.GetInt("ShadowOffsetText.x", -1);
    if (value >= 0) shadow->textOffset.x = value;

    int y = reader.GetInt("ShadowOffset.y", 0);
    shadow->iconOffset.y = shadow->textOffset.y = y;
    value = reader.GetInt("ShadowOffsetIcons.y", -1);
    if (value >= 0) shadow->iconOffset.y = value;
    value = reader.GetInt("ShadowOffsetText.y", -1);
    if (value >= 0) shadow->textOffset.y = value;

    shadow->color = ReadColor(reader, "ShadowColor", 0);
}

void ApplyShadow(SKINSTATE* state, const ShadowValues& shadow)
{
    state->Effect = shadow.effect;
    state->BlurIcons = shadow.blurIcons;
    state->BlurText = shadow.blurText;
    state->IntensityIcons = shadow.intensityIcons;
    state->IntensityText = shadow.intensityText;
    state->IconShadowOffset = shadow.iconOffset;
    state->TextShadowOffset = shadow.textOffset;
    state->EffectColor = shadow.color;
}

// The face and attributes of a font, and the font made of them.
struct FontKeys {
    // 1 when font holds a handle. A face whose font could not be created gives 0 but keeps its
    // size, flags and colour.
    int made;
    HFONT font;
    int size;
    int flags;
    COLORREF color;
};

// Reads the font keys after Font (with the prefix) and creates the font. colorAbsent and
// colorEmpty are the colours FontDefColor gives when absent or empty.
FontKeys ReadFont(CIniSection& reader, const char* prefix, int forceBold, COLORREF colorAbsent, COLORREF colorEmpty)
{
    // What the caller gets when no face is named: no font, size and flags 0, and the colour for an
    // absent key; the other font keys are then not read.
    FontKeys keys = {0, nullptr, 0, 0, colorAbsent};
    char face[LF_FACESIZE * 2];
    reader.GetString(KeyName(prefix, "Font"), face);
    if (!face[0])
        return keys;
    keys.size = reader.GetInt(KeyName(prefix, "FontSize"), 10);
    if (reader.GetInt(KeyName(prefix, "FontItalics"), 0)) keys.flags |= SKINFONT_ITALIC;
    // forceBold wins over FontBold=0.
    if (reader.GetInt(KeyName(prefix, "FontBold"), 0) || forceBold) keys.flags |= SKINFONT_BOLD;
    if (reader.GetInt(KeyName(prefix, "FontUnderline"), 0)) keys.flags |= SKINFONT_UNDERLINE;
    if (reader.GetInt(KeyName(prefix, "FontStrikeout"), 0)) keys.flags |= SKINFONT_STRIKEOUT;
    // The flag is the reverse of the key: smoothing is on unless the file says 0.
    if (reader.GetInt(KeyName(prefix, "FontAntialias"), 1) == 0) keys.flags |= SKINFONT_NOT_ANTIALIASED;
    keys.color = ReadColor(reader, KeyName(prefix, "FontDefColor"), colorAbsent, colorEmpty);
    int height = reader.GetInt(KeyName(prefix, "FontHeight"), 0);
    int weight = reader.GetInt(KeyName(prefix, "FontWeight"), 0);
    // Height and weight are used only as a pair; if either is missing or 0, the font is made from
    // FontSize.
    if (height != 0 && weight != 0) {
        keys.font = CreateSkinFont(face, height, weight, keys.flags);
    } else {
        // A positive size is in points and becomes tenths: 10 gives 100. A negative size is passed
        // on unchanged as a pixel height. The limit keeps the product within 10000; keys.size
        // keeps the value as read.
        int points = Clamp(keys.size, -MAX_FONT_POINTS, MAX_FONT_POINTS);
        // The screen's device context is needed only while the font is created and must be
        // released after it.
        HDC screen = GetWindowDC(nullptr);
        keys.font = CreatePointFont(screen, face, points < 0 ? points : points * 10, 0, 0, 0, keys.flags, 1);
        ReleaseDC(nullptr, screen);
    }
    keys.made = keys.font ? 1 : 0;
    return keys;
}

// One of the three skin font sets; also gives the set's text colours.
void ReadFontSet(CIniSection& reader, const char* prefix, int forceBold, SKINFONT* set, COLORREF* textColor,
                 COLORREF* disabledTextColor)
{
    *textColor = ReadColor(reader, KeyName(prefix, "TextColor"), 0);
    *disabledTextColor = ReadColor(reader, KeyName(prefix, "DisabledTextColor"), 0x808080);
    // The set's TextColor also serves as FontDefColor when that key is absent or empty, so it has
    // to be read first.
    FontKeys keys = ReadFont(reader, prefix, forceBold, *textColor, *textColor);
    set->Made = keys.made;
    set->hFont = keys.font;
    set->FontSize = keys.size;
    set->FontFlags = keys.flags;
    set->FontDefColor = keys.color;
}

// Fills the values later steps fall back on, so it has to run before ReadStyles. Many keys are
// read with -1 as default, so that an absent key and a negative value take the same fallback.
void ReadGeneralHead(CIniSection& general, SKINDATA* skin, SkinWideDefaults* wide)
{
    general.GetString("SkinName", skin->SkinName);
    ReadWholeString(general, "CompanionSkin.Popup", skin->CompanionSkin.Popup, sizeof(skin->CompanionSkin.Popup));
    ReadWholeString(general, "CompanionSkin.TaskbarGroupPopup", skin->CompanionSkin.TaskbarGroupPopup,
                    sizeof(skin->CompanionSkin.TaskbarGroupPopup));
    // LayerSkins is the fallback for NumberOfSectionStyles, which wins when both are given.
    int layers = general.GetInt("LayerSkins", 1);
    int styles = general.GetInt("NumberOfSectionStyles", layers);
    // Kept from 1 to SKIN_MAX_SECTION_STYLES, because the value indexes the per-style arrays and
    // sets the number of states. Being at least 1, it ensures that style index 0 is read from the
    // file.
    skin->NumberOfSectionStyles = styles < 2 ? 1 : (styles > SKIN_MAX_SECTION_STYLES ? SKIN_MAX_SECTION_STYLES : styles);
    skin->Alpha = general.GetInt("Alpha", 255);
    skin->cxTileSize = general.GetInt("cxTileSize", 0);
    skin->cyTileSize = general.GetInt("cyTileSize", 0);
    skin->ItemTextAlign_Vertical = general.GetInt("ItemTextAlign_Vertical", 0);
    skin->ItemHeight = general.GetInt("ItemHeight", -1);
    if (skin->ItemHeight <= 0)
        skin->ItemHeight = 1;
    skin->SkinHeight = general.GetInt("SkinHeight", -1);
    // A height of 1 or less counts as not given; ItemHeight has already been corrected to at least
    // 1.
    if (skin->SkinHeight <= 1)
        skin->SkinHeight = skin->ItemHeight;
    skin->ItemWidthBuffer = general.GetInt("ItemWidthBuffer", -1);
    if (skin->ItemWidthBuffer < 0)
        skin->ItemWidthBuffer = 2;
    // The buffers build on one another: this one falls back to ItemWidthBuffer, which itself falls
    // back to 2.
    skin->TightItemWidthBuffer = general.GetInt("TightItemWidthBuffer", -1);
    if (skin->TightItemWidthBuffer < 0)
        skin->TightItemWidthBuffer = skin->ItemWidthBuffer;
    skin->ItemHeightBuffer = general.GetInt("ItemHeightBuffer", -1);
    if (skin->ItemHeightBuffer < 0)
        skin->ItemHeightBuffer = 0;
    wide->W1 = general.GetInt("ItemTextOnlyBuffer_LeftOfText", -1);
    if (wide->W1 < 0)
        wide->W1 = skin->ItemWidthBuffer;
    wide->W2 = (std::max)(0, general.GetInt("ItemIconBuffer_LeftOfIcon", 5));
    wide->W3 = (std::max)(0, general.GetInt("ItemIconBuffer_BetweenTextAndIcon", 5));
    wide->W4 = (std::max)(0, general.GetInt("ItemIconBuffer_RightTextClip", 3));
}

// Fills every slot of the per-style arrays. Values come from the style's own section first, for
// the section buffers then from the suffixed key in [General], and last from the skin-wide
// defaults or style index 0.
void ReadStyles(CIniSection& general, CIniSection& reader, const char* path, SKINDATA* skin, const SkinWideDefaults& wide)
{
    for (int s = 0; s < SKIN_MAX_SECTION_STYLES; ++s) {
        // Slots beyond the styles in the file take the buffers and grip of index 0, which the
        // first pass has completed. Code that runs over all slots, as ReadArrow does, thus finds
        // usable values.
        if (s >= skin->NumberOfSectionStyles) {
            skin->SectionBuffer_Left[s] = skin->SectionBuffer_Left[0];
            skin->SectionBuffer_Right[s] = skin->SectionBuffer_Right[0];
            skin->SectionBuffer_Top[s] = skin->SectionBuffer_Top[0];
            skin->SectionBuffer_Bottom[s] = skin->SectionBuffer_Bottom[0];
            skin->GripWidth[s] = skin->GripWidth[0];
            skin->ItemTextOnlyBuffer_LeftOfText[s] = wide.W1;
            skin->ItemIconBuffer_LeftOfIcon[s] = wide.W2;
            skin->ItemIconBuffer_BetweenTextAndIcon[s] = wide.W3;
            skin->ItemIconBuffer_RightTextClip[s] = wide.W4;
            skin->ItemHeightPerStyle[s] = skin->ItemHeight;
            skin->SectionType[s] = nullptr;
            continue;
        }
        char suffix[8];
        StyleSuffix(s, suffix, sizeof(suffix));
        char section[32];
        SafeFormat(section, sizeof(section), "SectionSkin%s", suffix);
        reader.Load(path, section);

        const char* type = reader.GetValue("SectionType", 1, nullptr, nullptr);
        // Copied because the skin outlives the reader. It comes from malloc, so FreeSkinContents
        // releases it with free; if memory runs out it stays null, as for an absent type.
        if (type && type[0]) {
            size_t length = strlen(type) + 1;
            skin->SectionType[s] = (char*)malloc(length);
            if (skin->SectionType[s])
                memcpy(skin->SectionType[s], type, length);
        }
        // 0 is a valid setting; only a negative or absent value takes the skin-wide one.
        int value = reader.GetInt("ItemTextOnlyBuffer_LeftOfText", -1);
        skin->ItemTextOnlyBuffer_LeftOfText[s] = value < 0 ? wide.W1 : value;
        value = reader.GetInt("ItemIconBuffer_LeftOfIcon", -1);
        skin->ItemIconBuffer_LeftOfIcon[s] = value < 0 ? wide.W2 : value;
        value = reader.GetInt("ItemIconBuffer_BetweenTextAndIcon", -1);
        skin->ItemIconBuffer_BetweenTextAndIcon[s] = value < 0 ? wide.W3 : value;
        value = reader.GetInt("ItemIconBuffer_RightTextClip", -1);
        skin->ItemIconBuffer_RightTextClip[s] = value < 0 ? wide.W4 : value;

        // Must stay in the same order as bufferKeys, since one index is used for both.
        int* buffers[4] = {&skin->SectionBuffer_Left[s], &skin->SectionBuffer_Right[s], &skin->SectionBuffer_Top[s],
                           &skin->SectionBuffer_Bottom[s]};
        static const char* const bufferKeys[4] = {"SectionBuffer_Left", "SectionBuffer_Right", "SectionBuffer_Top",
                                                  "SectionBuffer_Bottom"};
        bool anySet = false;
        for (int side = 0; side < 4; ++side) {
            // For style index 1 the order is SectionBuffer_Left in its own section, then
            // SectionBuffer_Left_2 in [General]. A side found in neither stays negative for now,
            // which is how a style without buffers is told apart from one that sets them to 0.
            int buffer = reader.GetInt(bufferKeys[side], -1);
            if (buffer < 0)
                buffer = general.GetInt(KeyName("", bufferKeys[side], suffix), -1);
            *buffers[side] = buffer;
            anySet = anySet || buffer >= 0;
        }
        // A style that gives no section buffer at all takes those of style index 0.
        if (s > 0 && !anySet) {
            skin->SectionBuffer_Left[s] = skin->SectionBuffer_Left[0];
            skin->SectionBuffer_Right[s] = skin->SectionBuffer_Right[0];
            skin->SectionBuffer_Top[s] = skin->SectionBuffer_Top[0];
            skin->SectionBuffer_Bottom[s] = skin->SectionBuffer_Bottom[0];
        }
        // Runs after the test for a style without buffers, which needs the negative marks. A style
        // that sets only its left side to 8 ends with 8, 0, 0, 0 and does not take the other sides
        // from index 0.
        for (int side = 0; side < 4; ++side)
            if (*buffers[side] < 0)
                *buffers[side] = 0;

        value = reader.GetInt("ItemHeight", skin->ItemHeight);
        skin->ItemHeightPerStyle[s] = value < 0 ? skin->ItemHeight : value;
        value = reader.GetInt("GripWidth", -1);
        // The grip is at least 6 wide, also when the key is absent.
        skin->GripWidth[s] = value < 6 ? 6 : value;
    }
}

void ReadGeneralMetrics(CIniSection& general, SKINDATA* skin)
{
    skin->ResizeBase = (std::max)(0, general.GetInt("ResizeBase", 0));
    skin->ResizeMultiple = (std::max)(1, general.GetInt("ResizeMultiple", 1));
    // Base 0 with multiple 1 would allow every size, so the pair carries no restriction; the base
    // of -1 marks that.
    if (skin->ResizeBase == 0 && skin->ResizeMultiple == 1)
        skin->ResizeBase = -1;

    int edge = general.GetInt("EdgeBuffer", 0);
    // All four sides start from EdgeBuffer, which may be negative; a key for one side replaces it
    // only with 0 or more.
    skin->EdgeBuffer_Left = skin->EdgeBuffer_Right = skin->EdgeBuffer_Top = skin->EdgeBuffer_Bottom = edge;
    int* edges[4] = {&skin->EdgeBuffer_Left, &skin->EdgeBuffer_Right, &skin->EdgeBuffer_Top, &skin->EdgeBuffer_Bottom};
    static const char* const edgeKeys[4] = {"EdgeBuffer_Left", "EdgeBuffer_Right", "EdgeBuffer_Top", "EdgeBuffer_Bottom"};
    for (int side = 0; side < 4; ++side) {
        int value = general.GetInt(edgeKeys[side], -1);
        if (value >= 0)
            *edges[side] = value;
    }

    int border = general.GetInt("ResizeBorderSize", 0);
    SetRect(&skin->ResizeBorderSize, border, border, border, border);
    // Pointers are needed because the order here is left, right, top, bottom, whereas a RECT
    // stores left, top, right, bottom. It must match borderKeys.
    LONG* borders[4] = {&skin->ResizeBorderSize.left, &skin->ResizeBorderSize.right, &skin->ResizeBorderSize.top,
                        &skin->ResizeBorderSize.bottom};
    static const char* const borderKeys[4] = {"ResizeBorderSize_Left", "ResizeBorderSize_Right", "ResizeBorderSize_Top",
                                              "ResizeBorderSize_Bottom"};
    for (int side = 0; side < 4; ++side) {
        int value = general.GetInt(borderKeys[side], -1);
        if (value >= 0)
            *borders[side] = value;
        // The minimum applies to the result, so a side taken from ResizeBorderSize is raised to 4
        // too.
        if (*borders[side] < 4)
            *borders[side] = 4;
    }

    skin->ItemSpacing.cx = (std::max)(0, general.GetInt("ItemSpacing.cx", 1));
    skin->ItemSpacing.cy = (std::max)(0, general.GetInt("ItemSpacing.cy", 1));
    skin->TitleOffset_Top = general.GetInt("TitleOffset_Top", 0);
    skin->TitleOffset_Left = (std::max)(0, general.GetInt("TitleOffset_Left", 0));
    skin->TitleOffset_Bottom = (std::max)(0, general.GetInt("TitleOffset_Bottom", 0));
    skin->TitleOffset_Right = (std::max)(0, general.GetInt("TitleOffset_Right", 0));
    skin->TitleAlignment = general.GetInt("TitleAlignment", 0);
    skin->BackgroundColor = ReadColor(general, "BackgroundColor", 0xFFFFFF);
    // Starting values for a skin without a transparent background; ScanSkinTransparency replaces
    // them once the background state has been read.
    skin->Shaped = 0;
    skin->TransparentOnlyInMargins = 1;
    SetRect(&skin->TransparentMargins, -1, -1, -1, -1);
}

void ReadExtras(CIniSection& reader, const char* path, SKINDATA* skin)
{
    reader.Load(path, "Extras");
    skin->PersonalizedMenus_ExpanderButtonItemSectionStyle = reader.GetInt("PersonalizedMenus_ExpanderButtonItemSectionStyle", -1);
    char name[MAX_PATH];
    ReadWholeString(reader, "MenuExpanderImage", name, sizeof(name));
    char joined[MAX_PATH], canonical[MAX_PATH];
    // The "..\" parts are resolved first, so the header check and the load see the same path. On
    // any failure the image stays null, as the record was zeroed at the start.
    if (name[0] && SafeFormat(joined, sizeof(joined), "%s%s", skin->Folder, name) && PathCanonicalizeA(canonical, joined) &&
        IsBitmapFileSound(canonical))
        skin->MenuExpanderImage = (HBITMAP)LoadImageA(GetSkinCacheInstance(), canonical, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}

// The mask of one more image of a colour-keyed arrow set. A TGA image is drawn with its alpha,
// never through the mask, so its premultiplied pixels are left as they are.
HBITMAP MaskIfKeyed(const ARROWBITMAPSETS* set, HBITMAP image, const void* alphaPixels)
{
    // The last argument is 1 only for an image without alpha pixels. Without a colour key no mask
    // is made.
    return image && set->ColorKeyed ? CreateMaskBitmap(image, set->TransparentyColor, alphaPixels ? 0 : 1) : nullptr;
}

void ReadArrow(CIniSection& reader, const char* path, SKINDATA* skin, const char* section, ARROWBITMAPSETS* set,
               int defaultAlign, bool popup)
{
    // Has to run after ReadStyles, because missing offsets are taken from the section buffers.
    reader.Load(path, section);
    set->hBitmap = ReadImage(reader, skin, "hBitmap", &set->AlphaPixels, 0);
    // Without its normal image the set stays zeroed and Present stays 0; the other images are not
    // even looked for.
    if (!set->hBitmap)
        return;
    GetObjectA(set->hBitmap, sizeof(set->Header), &set->Header);
    set->TransparentyColor = KEY_COLOR;
    // The scan has to come before the mask below is made, since masking changes the keyed pixels.
    set->ColorKeyed = FindMagentaPixels(set->hBitmap, nullptr) ? 1 : 0;
    if (set->ColorKeyed) {
        set->TransparentyColor = ReadColor(reader, "TransparentyColor", KEY_COLOR);
        set->Mask = CreateMaskBitmap(set->hBitmap, set->TransparentyColor, 1);
    }
    int xAlign = reader.GetInt("xAlign", -1);
    int yAlign = reader.GetInt("yAlign", -1);
    // A popup arrow is fixed at 1. Otherwise anything above 1 becomes 1, a negative or absent
    // value takes defaultAlign, and 0 and 1 stand.
    set->xAlign = popup ? 1 : (xAlign > 1 ? 1 : (xAlign < 0 ? defaultAlign : xAlign));
    set->yAlign = popup ? 1 : (yAlign > 1 ? 1 : (yAlign < 0 ? defaultAlign : yAlign));
    int xOffset = reader.GetInt("xOffset", -1);
    int yOffset = reader.GetInt("yOffset", -1);
    for (int s = 0; s < SKIN_MAX_SECTION_STYLES; ++s) {
        // An explicit offset applies to every style. Otherwise alignment 0 takes the left or top
        // buffer of the style and alignment 1 the right or bottom one.
        set->xOffset[s] = xOffset >= 0 ? xOffset : (set->xAlign == 0 ? skin->SectionBuffer_Left[s] : skin->SectionBuffer_Right[s]);
        set->yOffset[s] = yOffset >= 0 ? yOffset : (set->yAlign == 0 ? skin->SectionBuffer_Top[s] : skin->SectionBuffer_Bottom[s]);
    }
    if (popup) {
        set->hBitmapSelected = ReadImage(reader, skin, "hBitmapSelected", &set->SelectedAlphaPixels, 0);
        // Uses the key colour and ColorKeyed of the normal image, so hBitmap must have been
        // handled first.
        set->SelectedMask = MaskIfKeyed(set, set->hBitmapSelected, set->SelectedAlphaPixels);
        set->hBitmapMouseover = ReadImage(reader, skin, "hBitmapMouseover", &set->MouseoverAlphaPixels, 0);
        set->MouseoverMask = MaskIfKeyed(set, set->hBitmapMouseover, set->MouseoverAlphaPixels);
    }
    set->hBitmapGrayed = ReadImage(reader, skin, "hBitmapGrayed", &set->GrayedAlphaPixels, 0);
    if (set->hBitmapGrayed) {
        set->GrayedMask = MaskIfKeyed(set, set->hBitmapGrayed, set->GrayedAlphaPixels);
    } else {
        // The normal handles are shared here, not copied; FreeArrow compares them so as not to
        // delete them twice.
        set->hBitmapGrayed = set->hBitmap;
        set->GrayedMask = set->Mask;
        set->GrayedAlphaPixels = set->AlphaPixels;
    }
    set->Present = 1;
}

// Offsets, shadow and fonts that the states fall back on; it must run before the first ReadState.
void ReadGeneralTail(CIniSection& general, SKINDATA* skin, SkinWideDefaults* wide)
{
    skin->PixelsToShowOnThisEdgeOnAutohide_Top = general.GetInt("PixelsToShowOnThisEdgeOnAutohide_Top", 0);
    skin->PixelsToShowOnThisEdgeOnAutohide_Bottom = general.GetInt("PixelsToShowOnThisEdgeOnAutohide_Bottom", 0);
    skin->PixelsToShowOnThisEdgeOnAutohide_Left = general.GetInt("PixelsToShowOnThisEdgeOnAutohide_Left", 0);
    skin->PixelsToShowOnThisEdgeOnAutohide_Right = general.GetInt("PixelsToShowOnThisEdgeOnAutohide_Right", 0);
    skin->DockedOverhang_Top = general.GetInt("DockedOverhang_Top", 0);
    skin->DockedOverhang_Bottom = general.GetInt("DockedOverhang_Bottom", 0);
    skin->DockedOverhang_Left = general.GetInt("DockedOverhang_Left", 0);
    skin->DockedOverhang_Right = general.GetInt("DockedOverhang_Right", 0);
    wide->textOffset.x = general.GetInt("TextOffset.x", 0);
    wide->textOffset.y = general.GetInt("TextOffset.y", 0);
    wide->iconOffset.x = general.GetInt("IconOffset.x", 0);
    wide->iconOffset.y = general.GetInt("IconOffset.y", 0);

    // Without a shadow effect all shadow values are 0, and the keys are left unread.
    memset(&wide->shadow, 0, sizeof(wide->shadow));
    int effect = general.GetInt("ShadowEffect", -1);
    wide->shadow.effect = effect < 0 ? 0 : effect;
    if (wide->shadow.effect > 0)
        ReadShadowKeys(general, &wide->shadow);
    skin->TaskbarGroupForceParenthesis = general.GetInt("TaskbarGroupForceParenthesis", 0);

    ReadFontSet(general, "", 0, &skin->ItemFont, &wide->textColor, &wide->disabledTextColor);
    // The title and group header colours have no place in the skin record; only the colours of the
    // item font set become defaults for the states.
    COLORREF unusedText, unusedDisabled;
    ReadFontSet(general, "Title", 0, &skin->TitleFont, &unusedText, &unusedDisabled);
    ReadFontSet(general, "TaskbarGroupHeader", 1, &skin->TaskbarGroupHeaderFont, &unusedText, &unusedDisabled);
}

// Decides in this order: the state's own ShadowEffect, then its glow, then the skin-wide shadow.
// ShadowEffect=0 in the state ends the search, so a state can switch off the shadow of the skin.
void ReadStateEffect(CIniSection& reader, SKINSTATE* state, const SkinWideDefaults& wide)
{
    state->Effect = reader.GetInt("ShadowEffect", -1);
    if (state->Effect < 0) {
        state->Effect = 0;
        if (reader.GetInt("GlowEffect", 0) > 0) {
            // A glow is stored as a shadow without offset, with its own colour and with its width
            // as blur.
            state->Effect = 1;
            state->Present = 1;
            // File values run up to 255 and are stored as percentages: 255 gives 100 and 128 gives
            // 50. The multiplication is done in 64 bits, so that a huge value in the file cannot
            // overflow it.
            long long icons = reader.GetInt("GlowEffectAmountIcons", 255);
            long long text = reader.GetInt("GlowEffectAmountText", 255);
            state->IntensityIcons = (int)(icons * 100 / 255);
            state->IntensityText = (int)(text * 100 / 255);
            state->BlurIcons = state->BlurText = reader.GetInt("GlowEffectWidth", 2);
            // A glow without width shows nothing, so the effect is cleared and the skin-wide
            // shadow applies below, replacing the glow's values.
            if (state->BlurIcons <= 0)
                state->Effect = 0;
            state->EffectColor = ReadColor(reader, "GlowEffectColor", 0);
            state->IconShadowOffset.x = state->IconShadowOffset.y = 0;
            state->TextShadowOffset.x = state->TextShadowOffset.y = 0;
        }
        if (state->Effect <= 0)
            ApplyShadow(state, wide.shadow);
    } else if (state->Effect > 0) {
        state->Present = 1;
        // Starts from zero, not from the skin-wide shadow: a state with its own effect inherits no
        // blur, offset or colour from [General].
        ShadowValues own = {};
        own.effect = state->Effect;
        ReadShadowKeys(reader, &own);
        ApplyShadow(state, own);
    }
}

void ReadState(CIniSection& reader, const char* path, SKINDATA* skin, int index, const SkinWideDefaults& wide,
               CSharedImages* shared)
{
    // Expects the state to be zeroed, which calloc and FreeSkinContents both see to: members such
    // as Present, Mask and ColorKeyed are set here only when they apply.
    SKINSTATE* state = &skin->States[index];
    char section[32];
    GetSkinStateSectionName(index, section, sizeof(section));
    reader.Load(path, section);

    int useSystemColors = reader.GetInt("UseSystemColors", 0);
    state->TransparentyColor = KEY_COLOR;
    // The background is scanned for its own margins; it keeps an image of its own.
    CSharedImage* image = nullptr;
    if (index == SKINSTATE_BACKGROUND) {
        state->hBitmap = ReadImage(reader, skin, "hBitmap", &state->AlphaPixels, useSystemColors);
    } else if ((image = shared->Get(reader, skin, useSystemColors)) != nullptr) {
        state->hBitmap = image->bitmap;
        state->AlphaPixels = image->pixels;
    }
    if (state->hBitmap) {
        BITMAP bm = {};
        GetObjectA(state->hBitmap, sizeof(bm), &bm);
        state->Present = 1;
        state->FrameWidth = bm.bmWidth;
        state->ImageHeight = bm.bmHeight;
        // Each count is at most 10000, so the sum of the three stays within 30000.
        state->InFrames = Clamp(reader.GetInt("InFrames", 0), 0, MAX_FRAME_COUNT);
        int loop = reader.GetInt("LoopFrames", 1);
        // LoopFrames may be 0 when there are in or out frames; a negative value counts as 1.
        state->LoopFrames = loop < 0 ? 1 : (loop > MAX_FRAME_COUNT ? MAX_FRAME_COUNT : loop);
        state->OutFrames = Clamp(reader.GetInt("OutFrames", 0), 0, MAX_FRAME_COUNT);
        state->Loop = reader.GetInt("Loop", 0);
        state->ForceOut = reader.GetInt("ForceOut", 0);
        state->Delay = (std::max)(1, reader.GetInt("Delay", 100));
        int frames = state->InFrames + state->LoopFrames + state->OutFrames;
        // Keeps the division below from dividing by zero.
        if (frames == 0) {
            state->LoopFrames = 1;
            frames = 1;
        }
        // The frames lie side by side: a width of 120 with 2 in, 1 loop and 3 out frames gives 6
        // frames of 20. Division rounds down, so 100 over 3 gives 33 and one column is left over.
        state->FrameWidth = bm.bmWidth / frames;
        // Not reached for the background, whose image pointer is null; its transparency is found
        // by ScanSkinTransparency instead.
        if (image && image->keyed) {
            state->ColorKeyed = 1;
            state->TransparentyColor = ReadColor(reader, "TransparentyColor", KEY_COLOR);
            // The first keyed state makes the mask, and later states with the same colour take it
            // over.
            if (!image->mask) {
                image->mask = CreateMaskBitmap(image->bitmap, state->TransparentyColor, 1);
                image->maskColor = state->TransparentyColor;
            } else if (image->maskColor != state->TransparentyColor) {
                // The shared bitmap has been blackened for the first colour, so the file is loaded
                // afresh. This copy is not entered in the shared list: every further state with a
                // differing colour loads its own.
                state->hBitmap = LoadSkinImage(GetSkinCacheInstance(), image->path.c_str(), &state->AlphaPixels,
                                               useSystemColors);
            }
            state->Mask = state->hBitmap == image->bitmap
                              ? image->mask
                              : CreateMaskBitmap(state->hBitmap, state->TransparentyColor, 1);
        }
        // Border strips stay inside one frame, so no piece is ever taken from outside the image.
        state->LeftWidth = Clamp(reader.GetInt("LeftWidth", 0), 0, state->FrameWidth);
        // Border widths are measured within one frame, not the whole image: with a frame of 20,
        // LeftWidth 4 and RightWidth 6, a centre of 10 remains.
        state->RightWidth = Clamp(reader.GetInt("RightWidth", 0), 0, state->FrameWidth);
        state->CenterWidth = state->FrameWidth - state->LeftWidth - state->RightWidth;
        state->TopHeight = Clamp(reader.GetInt("TopHeight", 0), 0, state->ImageHeight);
        state->BottomHeight = Clamp(reader.GetInt("BottomHeight", 0), 0, state->ImageHeight);
        state->CenterHeight = state->ImageHeight - state->TopHeight - state->BottomHeight;
        state->TileVCenter = reader.GetInt("TileVCenter", 0);
        state->TileCenter = reader.GetInt("TileCenter", 0);
        // Must follow the border sizes above, which the scan takes as its margins.
        if (index == SKINSTATE_BACKGROUND)
            ScanSkinTransparency(skin);
    }
    // From here on the keys are read for a state without an image too, as such a state can still
    // have its own colours, font or effect.
    ReadStateEffect(reader, state, wide);
    state->TextOffset.x = reader.GetInt("TextOffset.x", wide.textOffset.x);
    state->TextOffset.y = reader.GetInt("TextOffset.y", wide.textOffset.y);
    state->IconOffset.x = reader.GetInt("IconOffset.x", wide.iconOffset.x);
    state->IconOffset.y = reader.GetInt("IconOffset.y", wide.iconOffset.y);
    int parsed = 0;
    state->TextColor = ReadColor(reader, "TextColor", wide.textColor, wide.textColor, &parsed);
    // A state counts as present only by a colour it sets itself and that differs from the plain
    // default. Black written out explicitly is not enough.
    if (parsed && state->TextColor != 0)
        state->Present = 1;
    // Unlike TextColor, an absent key gives grey 0x808080 here; the skin-wide colour is taken only
    // when the key is there but empty.
    state->DisabledTextColor = ReadColor(reader, "DisabledTextColor", 0x808080, wide.disabledTextColor, &parsed);
    if (parsed && state->DisabledTextColor != 0x808080)
        state->Present = 1;
    state->OmitCenter = reader.GetBool("OmitCenter", 0);
    // A state's font colour does not follow the skin's text colour: it is 0 when FontDefColor is
    // absent or empty. A font alone does not make the state present.
    FontKeys font = ReadFont(reader, "", 0, 0, 0);
    state->FontMade = font.made;
    state->hFont = font.font;
    state->FontSize = font.size;
    state->FontFlags = font.flags;
    state->FontDefColor = font.color;
    // ForceValid can only switch a state on; it is not read for one that is present already.
    if (!state->Present)
        state->Present = reader.GetBool("ForceValid", 0);
}

void DeleteHandle(HGDIOBJ object)
{
    if (object)
        DeleteObject(object);
}

// Leaves the members as they are, so the set must be cleared afterwards, as FreeSkinContents does.
// The alpha pixels belong to their bitmaps and need no call of their own.
void FreeArrow(ARROWBITMAPSETS* set)
{
    // The grayed handles may be the normal ones; each handle is deleted once.
    if (set->hBitmapGrayed != set->hBitmap)
        DeleteHandle(set->hBitmapGrayed);
    if (set->GrayedMask != set->Mask)
        DeleteHandle(set->GrayedMask);
    DeleteHandle(set->hBitmap);
    DeleteHandle(set->Mask);
    DeleteHandle(set->hBitmapSelected);
    DeleteHandle(set->SelectedMask);
    DeleteHandle(set->hBitmapMouseover);
    DeleteHandle(set->MouseoverMask);
}

} // namespace

// Turns three numbers separated by single blanks into a colour: "255 128 0" gives red 255, green
// 128, blue 0. Missing pieces are 0, and null gives black.
COLORREF ParseColor(const char* text)
{
    if (!text)
        return 0;
    unsigned channels[3] = {0, 0, 0};
    const char* p = text;
    for (int piece = 0; piece < 3; ++piece) {
        // Each piece runs to the next blank; it is read like an int (sign, digits up to the first
        // other character) and only its low 8 bits are kept, so any length is harmless.
        const char* q = p;
        bool negative = false;
        if (*q == '-' || *q == '+')
            negative = *q++ == '-';
        // Unsigned on purpose: it wraps round on a long row of digits, where a signed int would
        // overflow with undefined results.
        unsigned value = 0;
        while (*q >= '0' && *q <= '9')
            value = value * 10 + (unsigned)(*q++ - '0');
        // 300 becomes 44 and -1 becomes 255.
        channels[piece] = (negative ? 0u - value : value) & 0xFF;
        // Each blank ends one piece, so two in a row make an empty piece: "10  20" gives 10, 0,
        // 20.
        const char* blank = strchr(p, ' ');
        if (!blank)
            break;
        p = blank + 1;
    }
    return RGB(channels[0], channels[1], channels[2]);
}

int ScanSkinTransparency(SKINDATA* skin)
{
    // Needs the state array and a background whose image and border sizes are already filled in.
    if (!skin || !skin->States || skin->StateCount < 1)
        return 0;
    const SKINSTATE& background = skin->States[SKINSTATE_BACKGROUND];
    // Passed by address, so the rectangle stored below is what FindMagentaPixels leaves in it, not
    // necessarily these border sizes.
    RECT margins = {background.LeftWidth, background.TopHeight, background.RightWidth, background.BottomHeight};
    int found = FindMagentaPixels(background.hBitmap, &margins);
    skin->Shaped = found != 0 ? 1 : 0;
    SetRect(&skin->TransparentMargins, -1, -1, -1, -1);
    if (skin->Shaped) {
        skin->TransparentMargins = margins;
        // The scan tells two finds apart: 1 sets the flag and any other result but 0 clears it.
        // Without a find, the flag keeps its earlier value.
        skin->TransparentOnlyInMargins = found == 1 ? 1 : 0;
    }
    return skin->Shaped;
}

SKINDATA* FillSkinFromFile(SKINDATA* skin, const char* path, FILETIME fileTime, int refCount, CIniOverrides* overrides,
                           SKINSTATE* states)
{
    if (!skin || !path || !*path)
        return nullptr;
    // The old contents are wiped, not freed, so a record in use has to go through FreeSkinContents
    // first. The zeroes also serve as defaults for keys and images that are absent.
    memset(skin, 0, sizeof(*skin));
    skin->RefCount = refCount;
    skin->FileTime = fileTime;
    if (!GetParentFolder(skin->Folder, path, 1) && !SafeCopy(skin->Folder, path))
        skin->Folder[0] = 0;
    // A path too long to keep fails the whole load. The record is left zeroed and overrides has
    // not been stored in it, so that table stays with the caller.
    if (!skin->Folder[0] || !SafeCopy(skin->Path, path)) {
        memset(skin, 0, sizeof(*skin));
        return nullptr;
    }
    // From here the skin owns the table; FreeSkinContents deletes it.
    skin->Overrides = overrides;

    // A skin path that names a device (CON, a port, a pipe) is never read: the record gets the
    // defaults of a missing file.
    if (IsDevicePath(path))
        path = nullptr;
    // Companion loads nest a whole skin load inside this one; the readers are large, so they
    // live on the heap rather than on the stack of each nesting level.
    // The file is read once for all its sections: under Wine each system read of a section can
    // parse the whole file again (it does for a file written in the last moments), and a skin of
    // many styles has hundreds of sections.
    std::unique_ptr<CIniFileSections> sections(path ? new CIniFileSections(path) : nullptr);
    // general keeps [General] loaded throughout, because ReadStyles and the later steps go back to
    // it, while reader is loaded with one section after another.
    std::unique_ptr<CIniSection> general(new CIniSection(overrides));
    std::unique_ptr<CIniSection> reader(new CIniSection(overrides));
    general->SetFileSections(sections.get());
    reader->SetFileSections(sections.get());
    general->Load(path, "General");
    SkinWideDefaults wide = {};

    // The order of these calls matters: the head fills the companion names and the wide defaults,
    // the styles give the section buffers the arrows use, and the tail completes the defaults for
    // the states.
    ReadGeneralHead(*general, skin, &wide);
    AttachCompanionSkins(skin);
    ReadStyles(*general, *reader, path, skin, wide);
    ReadGeneralMetrics(*general, skin);
    ReadExtras(*reader, path, skin);
    ReadArrow(*reader, path, skin, "LeftArrow", &skin->LeftArrow, 0, false);
    ReadArrow(*reader, path, skin, "RightArrow", &skin->RightArrow, 1, false);
    ReadArrow(*reader, path, skin, "UpArrow", &skin->UpArrow, 0, false);
    ReadArrow(*reader, path, skin, "DownArrow", &skin->DownArrow, 1, false);
    ReadArrow(*reader, path, skin, "PopupArrow", &skin->PopupArrow, 1, true);
    ReadGeneralTail(*general, skin, &wide);

    // A file with 2 styles has the fixed states plus two sets of SKIN_STATES_PER_STYLE.
    skin->StateCount = SKIN_FIXED_STATE_COUNT + SKIN_STATES_PER_STYLE * skin->NumberOfSectionStyles;
    // Room for every state a skin can have, so that a reload in place can keep the array: the
    // item animator holds pointers into it.
    skin->States = states ? states : (SKINSTATE*)calloc(SKIN_MAX_STATE_COUNT, sizeof(SKINSTATE));
    // Without memory for the states the skin is still returned as loaded, with a count of 0 that
    // keeps loops away from the null array.
    if (!skin->States) {
        skin->StateCount = 0;
    }
    // Lives only for this loop. Its destruction frees no bitmap, as the handles have passed to the
    // states by then.
    CSharedImages shared;
    for (int i = 0; i < skin->StateCount; ++i)
        ReadState(*reader, path, skin, i, wide, &shared);
    skin->Loaded = 1;
    return skin;
}

// Releases what the record holds, but not the record itself, which ends up zeroed. With keepStates
// the caller receives the state array, to hand it back to FillSkinFromFile for a reload in place;
// it gets null if there was none.
void FreeSkinContents(SKINDATA* skin, SKINSTATE** keepStates)
{
    if (keepStates)
        *keepStates = nullptr;
    if (!skin)
        return;
    // Covers all slots: those of unused styles are null, which free accepts.
    for (int s = 0; s < SKIN_MAX_SECTION_STYLES; ++s)
        free(skin->SectionType[s]);
    DeleteHandle(skin->MenuExpanderImage);
    FreeArrow(&skin->LeftArrow);
    FreeArrow(&skin->RightArrow);
    FreeArrow(&skin->DownArrow);
    FreeArrow(&skin->UpArrow);
    FreeArrow(&skin->PopupArrow);
    if (skin->States) {
        // States that name the same file share its image and mask.
        std::unordered_set<HGDIOBJ> deleted;
        for (int i = 0; i < skin->StateCount; ++i) {
            for (HGDIOBJ shared : {(HGDIOBJ)skin->States[i].hBitmap, (HGDIOBJ)skin->States[i].Mask}) {
                // insert reports whether the handle is new, so one shared by ten states is deleted
                // at the first and passed over at the other nine.
                if (shared && deleted.insert(shared).second)
                    DeleteObject(shared);
            }
            // Fonts are created for each state separately and so need no such check.
            DeleteHandle(skin->States[i].hFont);
        }
        if (keepStates) {
            // Clears the full capacity, not just StateCount, because the reloaded skin may have
            // more styles and ReadState expects zeroed states.
            memset(skin->States, 0, SKIN_MAX_STATE_COUNT * sizeof(SKINSTATE));
            *keepStates = skin->States;
        } else {
            free(skin->States);
        }
    }
    DeleteHandle(skin->ItemFont.hFont);
    DeleteHandle(skin->TitleFont.hFont);
    DeleteHandle(skin->TaskbarGroupHeaderFont.hFont);
    // The editor's window must not keep naming a table that is gone.
    ForgetSkinEditor(skin->Overrides);
    delete skin->Overrides;
    // Leaves no dangling handles behind, so calling this again on the same record does no harm.
    memset(skin, 0, sizeof(*skin));
}
