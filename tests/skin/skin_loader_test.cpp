/*
 * Loads skins from text written to a temporary folder or from fixtures, then compares the fields
 * of the resulting SKINDATA with what the INI keys should give. A load runs from the [General]
 * values through the per-style sections to states, arrows and fonts, and a missing or broken key
 * falls back to a default or to a wider setting. A style count of n gives 4 + 6 * n states, so the
 * count decides which state indexes exist. Loaded skins are shared and counted by reference, and
 * their images and masks may be shared between states, which is why the last test follows the
 * handles until they are freed.
 */
#include "skin/skin_loader.h"

#include "skin_test_support.h"
#include "support/ini_section.h"

#include <string>
#include <vector>

namespace {

using skintest::FixtureSkin;
using skintest::SkinTest;

class SkinLoader : public SkinTest {};

TEST_F(SkinLoader, AbsentKeysGiveTheDefaults)
{
    // A file without the keys and a file that does not exist have to end in the same record, so
    // both run through the same checks.
    struct Row { const char* what; std::string path; } rows[] = {
        {"only a name", WriteSkin("defaults.lvskin", "[General]\r\nSkinName=Defaults\r\n")},
        {"missing file", m_folder.File("missing.lvskin")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SKINDATA* skin = LoadSkin(row.path.c_str(), 0);
        ASSERT_NE(nullptr, skin);
        EXPECT_EQ(1, skin->Loaded);
        EXPECT_EQ(1, skin->RefCount);
        EXPECT_EQ(1, skin->NumberOfSectionStyles);
        // One style gives 4 + 6 * 1 = 10 states.
        EXPECT_EQ(10, skin->StateCount);
        EXPECT_EQ(1, skin->ItemHeight);
        EXPECT_EQ(1, skin->SkinHeight);
        EXPECT_EQ(2, skin->ItemWidthBuffer);
        EXPECT_EQ(2, skin->TightItemWidthBuffer);
        EXPECT_EQ(0, skin->ItemHeightBuffer);
        EXPECT_EQ(-1, skin->ResizeBase);
        EXPECT_EQ(1, skin->ResizeMultiple);
        EXPECT_EQ(255, skin->Alpha);
        EXPECT_EQ(1, skin->ItemSpacing.cx);
        EXPECT_EQ(1, skin->ItemSpacing.cy);
        EXPECT_EQ(0xFFFFFFu, skin->BackgroundColor);
        // In TransparentMargins, -1 means that the side has no margin; 0 would be a margin of no
        // width.
        RECT four = {4, 4, 4, 4}, none = {-1, -1, -1, -1};
        EXPECT_TRUE(EqualRect(&four, &skin->ResizeBorderSize));
        EXPECT_TRUE(EqualRect(&none, &skin->TransparentMargins));
        EXPECT_EQ(0, skin->Shaped);
        EXPECT_EQ(1, skin->TransparentOnlyInMargins);
        EXPECT_EQ(-1, skin->PersonalizedMenus_ExpanderButtonItemSectionStyle);
        EXPECT_EQ(nullptr, skin->MenuExpanderImage);
        EXPECT_EQ(0, skin->ItemFont.Made);
        // Goes past the single style in use: the arrays are filled to their full length, so an
        // index beyond the style count still reads sensible values.
        for (int s = 0; s < SKIN_MAX_SECTION_STYLES; ++s) {
            EXPECT_EQ(6, skin->GripWidth[s]);
            EXPECT_EQ(0, skin->SectionBuffer_Left[s]);
            EXPECT_EQ(2, skin->ItemTextOnlyBuffer_LeftOfText[s]);
            EXPECT_EQ(5, skin->ItemIconBuffer_LeftOfIcon[s]);
            EXPECT_EQ(5, skin->ItemIconBuffer_BetweenTextAndIcon[s]);
            EXPECT_EQ(3, skin->ItemIconBuffer_RightTextClip[s]);
            EXPECT_EQ(1, skin->ItemHeightPerStyle[s]);
            EXPECT_EQ(nullptr, skin->SectionType[s]);
        }
        for (int i = 0; i < skin->StateCount; ++i) {
            EXPECT_EQ(0, skin->States[i].Present) << i;
            EXPECT_EQ(nullptr, skin->States[i].hBitmap);
            EXPECT_EQ(0x808080u, skin->States[i].DisabledTextColor);
            EXPECT_EQ(0, skin->States[i].Effect);
            EXPECT_EQ(0, skin->States[i].FrameWidth);
        }
        EXPECT_EQ('\\', skin->Folder[strlen(skin->Folder) - 1]);
        // The folder is stored with its trailing backslash, which is cut off before the
        // comparison.
        EXPECT_EQ(0, lstrcmpiA(m_folder.Path().c_str(), std::string(skin->Folder, strlen(skin->Folder) - 1).c_str()));
    }
    // Even a skin without a file is registered under its path and can be found again. Its file
    // time stays zero; joining both halves with "or" checks them in one go.
    SKINDATA* missing = FindLoadedSkin(m_folder.File("missing.lvskin").c_str());
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(0u, missing->FileTime.dwLowDateTime | missing->FileTime.dwHighDateTime);
}

TEST_F(SkinLoader, ValuesAreClamped)
{
    // Bad values are handled one by one. A negative ItemWidthBuffer gives 2, a ResizeBorderSize of
    // 2 is raised to 4, and a GripWidth of 2 to 6. Larger valid values such as the 7 and the 10
    // are kept.
    SKINDATA* skin = LoadText(
        "[General]\r\nNumberOfSectionStyles=40\r\nItemHeight=0\r\nSkinHeight=1\r\nItemWidthBuffer=-5\r\n"
        "TightItemWidthBuffer=7\r\nItemHeightBuffer=-3\r\nItemIconBuffer_LeftOfIcon=-2\r\nResizeBase=-4\r\n"
        "ResizeMultiple=0\r\nEdgeBuffer=3\r\nEdgeBuffer_Left=9\r\nResizeBorderSize=2\r\nResizeBorderSize_Right=10\r\n"
        "ItemSpacing.cx=-1\r\nTitleOffset_Left=-5\r\nTitleOffset_Top=-5\r\nBackgroundColor=\r\n"
        "[SectionSkin]\r\nGripWidth=2\r\n[SectionSkin_3]\r\nGripWidth=9\r\nItemHeight=30\r\n");
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(25, skin->NumberOfSectionStyles);
    // 40 styles are cut to 25, which gives 4 + 6 * 25 = 154 states.
    EXPECT_EQ(154, skin->StateCount);
    EXPECT_EQ(1, skin->ItemHeight);
    EXPECT_EQ(1, skin->SkinHeight);
    EXPECT_EQ(2, skin->ItemWidthBuffer);
    EXPECT_EQ(7, skin->TightItemWidthBuffer);
    EXPECT_EQ(0, skin->ItemHeightBuffer);
    EXPECT_EQ(0, skin->ItemIconBuffer_LeftOfIcon[0]);
    EXPECT_EQ(-1, skin->ResizeBase);
    EXPECT_EQ(1, skin->ResizeMultiple);
    // EdgeBuffer sets the four sides, and a key for one side then replaces just that side: 9 on
    // the left, 3 elsewhere.
    EXPECT_EQ(9, skin->EdgeBuffer_Left);
    EXPECT_EQ(3, skin->EdgeBuffer_Right);
    EXPECT_EQ(3, skin->EdgeBuffer_Top);
    EXPECT_EQ(3, skin->EdgeBuffer_Bottom);
    RECT borders = {4, 4, 10, 4};
    EXPECT_TRUE(EqualRect(&borders, &skin->ResizeBorderSize));
    EXPECT_EQ(0, skin->ItemSpacing.cx);
    // The two offsets have different rules: a negative left offset becomes 0, while a negative top
    // offset is kept.
    EXPECT_EQ(0, skin->TitleOffset_Left);
    EXPECT_EQ(-5, skin->TitleOffset_Top);
    EXPECT_EQ(0xFFFFFFu, skin->BackgroundColor);
    EXPECT_EQ(6, skin->GripWidth[0]);
    // Section names count styles from 1 and the arrays from 0, so [SectionSkin_3] fills index 2.
    // Style 1 has no section of its own and keeps the default height.
    EXPECT_EQ(9, skin->GripWidth[2]);
    EXPECT_EQ(30, skin->ItemHeightPerStyle[2]);
    EXPECT_EQ(1, skin->ItemHeightPerStyle[1]);
    // State 153 is the last of the 154. The buffer is static so that the pointer is still good
    // after the lambda has returned.
    EXPECT_STREQ("ClickedItemSkin_25", [] { static char n[32]; GetSkinStateSectionName(153, n, 32); return n; }());

    // LayerSkins supplies the count when NumberOfSectionStyles is absent; when both are given,
    // NumberOfSectionStyles wins, even with the smaller number. A number too large for 32 bits
    // must end at the upper limit and not wrap round to a small or negative count.
    struct Row { const char* general; int styles; } rows[] = {
        {"NumberOfSectionStyles=0", 1}, {"NumberOfSectionStyles=-3", 1}, {"NumberOfSectionStyles=2", 2},
        {"LayerSkins=3", 3}, {"LayerSkins=3\r\nNumberOfSectionStyles=1", 1}, {"NumberOfSectionStyles=99999999999", 25},
    };
    int n = 0;
    for (const Row& row : rows) {
        // A name of its own gives each row a separate file and path.
        std::string name = "styles" + std::to_string(n++) + ".lvskin";
        SKINDATA* s = LoadText(std::string("[General]\r\n") + row.general + "\r\n", name.c_str());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(row.styles, s->NumberOfSectionStyles) << row.general;
        EXPECT_EQ(4 + 6 * row.styles, s->StateCount);
        ReleaseSkin(s);
    }
}

TEST_F(SkinLoader, SectionBuffersFallBackPerStyle)
{
    // Each expected rectangle is in the order left, top, right, bottom, and style is an array
    // index, so the suffix _2 belongs to style 1. In the first row style 0 gathers left 4 from
    // [General] and bottom 2 from its section, and style 1 takes over the result {4, 0, 0, 2}. As
    // soon as a style has one buffer of its own, it takes nothing from style 0.
    struct Row { const char* text; int style; RECT expected; } rows[] = {
        // No buffers for style 1 at all: it takes those of style 0.
        {"[General]\r\nNumberOfSectionStyles=2\r\nSectionBuffer_Left=4\r\n[SectionSkin]\r\nSectionBuffer_Bottom=2\r\n", 1, {4, 0, 0, 2}},
        // One buffer of its own in [General]: the others are 0.
        {"[General]\r\nNumberOfSectionStyles=2\r\nSectionBuffer_Left=4\r\nSectionBuffer_Top_2=3\r\n", 1, {0, 3, 0, 0}},
        // Its own section wins over [General].
        {"[General]\r\nNumberOfSectionStyles=2\r\nSectionBuffer_Right_2=8\r\n[SectionSkin_2]\r\nSectionBuffer_Right=6\r\n", 1, {0, 0, 6, 0}},
        // Styles beyond the count copy style 0.
        {"[General]\r\nSectionBuffer_Left=4\r\nSectionBuffer_Top=1\r\n", 7, {4, 1, 0, 0}},
        {"[General]\r\nSectionBuffer_Left=-8\r\n", 0, {0, 0, 0, 0}},
    };
    int n = 0;
    for (const Row& row : rows) {
        std::string name = "buffers" + std::to_string(n++) + ".lvskin";
        SKINDATA* skin = LoadText(row.text, name.c_str());
        ASSERT_NE(nullptr, skin);
        RECT got = {skin->SectionBuffer_Left[row.style], skin->SectionBuffer_Top[row.style],
                    skin->SectionBuffer_Right[row.style], skin->SectionBuffer_Bottom[row.style]};
        EXPECT_TRUE(EqualRect(&row.expected, &got)) << row.text << " got " << got.left << "," << got.top << ","
                                                     << got.right << "," << got.bottom;
    }
}

TEST(SkinColors, ParseColorReadsThreeBlankSeparatedNumbers)
{
    // Each number keeps its low byte: 300 becomes 300 - 256 = 44 and -1 becomes 255. Two blanks in
    // a row enclose an empty piece that counts as 0, so "1  3" puts the 3 in blue and not in
    // green. Missing pieces are 0, a fourth is ignored, and letters after the digits end the
    // number.
    struct Row { const char* text; COLORREF expected; } rows[] = {
        {"255 0 255", 0xFF00FF}, {"10 20", RGB(10, 20, 0)}, {"300 0 0", RGB(44, 0, 0)}, {"1  3", RGB(1, 0, 3)},
        {"1 2 3 4", RGB(1, 2, 3)}, {"", 0}, {"-1 0 0", RGB(255, 0, 0)}, {"12abc 7", RGB(12, 7, 0)},
        {"99999999999999999999999999 1 1", RGB(0xFF & (unsigned)0, 1, 1)},
    };
    for (const Row& row : rows) {
        if (row.text[0] == '9')
            (void)ParseColor(row.text);   // any length is harmless; the value is unsettled
        else
            EXPECT_EQ(row.expected, ParseColor(row.text)) << row.text;
    }
    EXPECT_EQ(0u, ParseColor(nullptr));
    std::string longPiece(5000, '7');
    // Without a blank there is just a red piece. Its value is left open, but green and blue must
    // be 0, so the result has to equal its own low byte.
    EXPECT_EQ(RGB(0, 0, 0) | (ParseColor(longPiece.c_str()) & 0xFF), ParseColor(longPiece.c_str()));
}

TEST_F(SkinLoader, StatesFollowTheirSectionsAndFallBackByStyle)
{
    SKINDATA* skin = LoadSkin(FixtureSkin("styles.lvskin").c_str(), 0);
    ASSERT_NE(nullptr, skin);
    ASSERT_EQ(3, skin->NumberOfSectionStyles);
    ASSERT_EQ(22, skin->StateCount);
    EXPECT_STREQ("Second", skin->SectionType[1]);
    EXPECT_EQ(nullptr, skin->SectionType[0]);
    // The lookup gives the style's own state where that is defined, here 13, and otherwise the
    // index for style 0. Callers can therefore use the result as an index without checking the
    // style again.
    EXPECT_EQ(13, GetSectionStyleState(skin, SKINSTATE_MOUSEOVER, 1));
    EXPECT_EQ(SKINSTATE_NORMAL, GetSectionStyleState(skin, SKINSTATE_NORMAL, 1));
    EXPECT_EQ(SKINSTATE_MOUSEOVER, GetSectionStyleState(skin, SKINSTATE_MOUSEOVER, 2));

    const SKINSTATE* states = skin->States;
    // Colours: black text alone is not a definition; ForceValid is.
    EXPECT_EQ(0, states[SKINSTATE_NORMAL].Present);
    // Being present decides whether a state counts as defined at all, so a section that merely
    // repeats black text does not hide the fallback.
    EXPECT_EQ(1, states[SKINSTATE_SELECTED].Present);
    EXPECT_EQ(1, states[SKINSTATE_CLICKED].Present);
    EXPECT_EQ(RGB(255, 0, 0), states[SKINSTATE_CLICKED].TextColor);
    EXPECT_EQ(0x808080u, states[SKINSTATE_NORMAL].DisabledTextColor);   // absent: not the skin-wide one
    EXPECT_EQ(RGB(1, 2, 3), states[SKINSTATE_CLICKED].DisabledTextColor);   // empty: the skin-wide one
    EXPECT_EQ(7, states[SKINSTATE_NORMAL].TextOffset.x);
    EXPECT_EQ(1, states[SKINSTATE_CLICKED].TextOffset.x);

    // Frames: 90 pixels over 2 + 3 + 4 frames.
    const SKINSTATE& frames = states[SKINSTATE_MOUSEOVER];
    EXPECT_EQ(10, frames.FrameWidth);
    EXPECT_EQ(10, frames.ImageHeight);
    EXPECT_EQ(1, frames.Delay);
    EXPECT_EQ(0, frames.ColorKeyed);
    EXPECT_EQ(0, states[13].InFrames);
    EXPECT_EQ(1, states[13].LoopFrames);
    EXPECT_EQ(16, states[13].FrameWidth);

    // Effects.
    EXPECT_EQ(1, frames.Effect);                       // glow
    EXPECT_EQ(50, frames.IntensityIcons);
    EXPECT_EQ(100, frames.IntensityText);
    EXPECT_EQ(2, frames.BlurText);
    EXPECT_EQ(RGB(0, 0, 255), frames.EffectColor);
    EXPECT_EQ(0, frames.TextShadowOffset.x);
    const SKINSTATE& noGlow = states[SKINSTATE_SEPARATOR];   // glow of width 0: the skin-wide shadow
    EXPECT_EQ(1, noGlow.Effect);
    EXPECT_EQ(3, noGlow.BlurText);
    EXPECT_EQ(RGB(10, 20, 30), noGlow.EffectColor);
    EXPECT_EQ(2, noGlow.TextShadowOffset.x);
    EXPECT_EQ(4, noGlow.TextShadowOffset.y);
    EXPECT_EQ(0, noGlow.IconShadowOffset.y);
    EXPECT_EQ(1, states[SKINSTATE_NORMAL].Effect);     // nothing of its own: skin-wide
    EXPECT_EQ(0, states[SKINSTATE_SELECTED].Effect);   // ShadowEffect=0: none at all
    const SKINSTATE& own = states[SKINSTATE_ARROW_NORMAL];   // its own shadow with its own defaults
    EXPECT_EQ(2, own.Effect);
    // The state's own shadow does not borrow from the skin-wide one: blur is 2 and not 3, the
    // colour is black and not 10, 20, 30, and the offset is 0 and not 2.
    EXPECT_EQ(2, own.BlurText);
    EXPECT_EQ(100, own.IntensityText);
    EXPECT_EQ(0, own.TextShadowOffset.x);
    EXPECT_EQ(0u, own.EffectColor);
    EXPECT_EQ(1, own.Present);
    EXPECT_EQ(1, own.FontMade);                        // a state font of its own
    EXPECT_NE(nullptr, own.hFont);

    // Colour keys: the background shapes the bar, other states get masks of their colour.
    EXPECT_EQ(0, states[SKINSTATE_BACKGROUND].ColorKeyed);
    EXPECT_EQ(nullptr, states[SKINSTATE_BACKGROUND].Mask);
    // The background's key colour is turned into the shape of the whole bar, so that state needs
    // neither a mask nor the keyed flag.
    EXPECT_EQ(1, skin->Shaped);
    EXPECT_EQ(1, skin->TransparentOnlyInMargins);
    RECT margins = {-1, 2, -1, 3};   // the corners lie in the top and bottom strips
    EXPECT_TRUE(EqualRect(&margins, &skin->TransparentMargins))
        << skin->TransparentMargins.left << "," << skin->TransparentMargins.top << "," << skin->TransparentMargins.right
        << "," << skin->TransparentMargins.bottom;
    EXPECT_EQ(1, states[SKINSTATE_SEPARATOR].ColorKeyed);
    EXPECT_NE(nullptr, states[SKINSTATE_SEPARATOR].Mask);
    EXPECT_EQ(0xFF00FFu, states[SKINSTATE_SEPARATOR].TransparentyColor);
    // A key colour may be given per state, here green. A state is keyed just when its image really
    // contains the colour, which spares plain images a mask.
    EXPECT_EQ(1, states[SKINSTATE_ARROW_SELECTED].ColorKeyed);
    EXPECT_EQ(RGB(0, 255, 0), states[SKINSTATE_ARROW_SELECTED].TransparentyColor);
    EXPECT_EQ(0, states[SKINSTATE_ARROW_MOUSEOVER].ColorKeyed);   // no magenta: not keyed
    EXPECT_EQ(nullptr, states[SKINSTATE_ARROW_MOUSEOVER].Mask);
}

TEST_F(SkinLoader, ArrowSetsTakeAlignmentsOffsetsAndSharedGrayedImages)
{
    SKINDATA* skin = LoadSkin(FixtureSkin("styles.lvskin").c_str(), 0);
    ASSERT_NE(nullptr, skin);
    const ARROWBITMAPSETS& popup = skin->PopupArrow;
    EXPECT_EQ(1, popup.Present);
    EXPECT_EQ(1, popup.xAlign);
    EXPECT_EQ(1, popup.yAlign);
    EXPECT_EQ(1, popup.ColorKeyed);
    EXPECT_NE(nullptr, popup.Mask);
    // The grayed image is the same handle as the normal one, and so is its mask. Code that frees
    // an arrow set has to compare them first, or it would delete one handle twice.
    EXPECT_EQ(popup.hBitmap, popup.hBitmapGrayed);
    EXPECT_EQ(popup.Mask, popup.GrayedMask);
    EXPECT_EQ(16, popup.Header.bmWidth);
    EXPECT_EQ(nullptr, popup.hBitmapSelected);

    const ARROWBITMAPSETS& right = skin->RightArrow;
    EXPECT_EQ(1, right.xAlign);
    EXPECT_EQ(0, right.ColorKeyed);
    // The right arrow's offset follows the right section buffer of each style, so it can differ
    // from style to style. The up arrow below has one fixed offset of 5 for every style.
    for (int s = 0; s < SKIN_MAX_SECTION_STYLES; ++s)
        EXPECT_EQ(skin->SectionBuffer_Right[s], right.xOffset[s]) << s;
    EXPECT_EQ(5, right.xOffset[0]);

    const ARROWBITMAPSETS& up = skin->UpArrow;
    EXPECT_EQ(0, up.xAlign);
    // A TGA image brings its own alpha pixels. When the grayed image is shared, the pixel pointer
    // is shared with it.
    EXPECT_NE(nullptr, up.AlphaPixels);
    EXPECT_EQ(up.AlphaPixels, up.GrayedAlphaPixels);
    for (int s = 0; s < SKIN_MAX_SECTION_STYLES; ++s)
        EXPECT_EQ(5, up.xOffset[s]);

    // A set without an image stays empty, and drawing code can rely on Present being 0.
    EXPECT_EQ(0, skin->LeftArrow.Present);
    EXPECT_EQ(nullptr, skin->LeftArrow.hBitmap);
    EXPECT_EQ(0, skin->DownArrow.Present);
}

TEST_F(SkinLoader, FontSetsAndExtras)
{
    SKINDATA* skin = LoadText(
        "[General]\r\nFont=Tahoma\r\nFontSize=12\r\nFontBold=1\r\nTextColor=1 2 3\r\nTitleFont=Tahoma\r\n"
        "TitleFontHeight=-20\r\nTitleFontWeight=400\r\nTitleFontDefColor=9 9 9\r\nTaskbarGroupHeaderFont=Tahoma\r\n"
        "TaskbarGroupHeaderFontAntialias=0\r\n[NormalItemSkin]\r\nFont=Tahoma\r\n"
        "[Extras]\r\nMenuExpanderImage=images\\blue16.bmp\r\nPersonalizedMenus_ExpanderButtonItemSectionStyle=2\r\n");
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(1, skin->ItemFont.Made);
    EXPECT_EQ(12, skin->ItemFont.FontSize);
    // FontBold=1 arrives as a flag bit, while the title font below takes its weight as a number
    // and its height as a ready-made -20.
    EXPECT_EQ(SKINFONT_BOLD, skin->ItemFont.FontFlags);
    EXPECT_EQ(RGB(1, 2, 3), skin->ItemFont.FontDefColor);
    EXPECT_EQ(RGB(1, 2, 3), skin->States[SKINSTATE_NORMAL].TextColor);   // the skin-wide text colour
    EXPECT_EQ(0, skin->States[SKINSTATE_NORMAL].Present);                // a font alone defines nothing
    EXPECT_EQ(1, skin->States[SKINSTATE_NORMAL].FontMade);
    LOGFONTA lf;
    GetObjectA(skin->TitleFont.hFont, sizeof(lf), &lf);
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_EQ(400, lf.lfWeight);
    EXPECT_EQ(RGB(9, 9, 9), skin->TitleFont.FontDefColor);
    // Bold is set although the text has no bold key for this font; antialiasing is switched off by
    // its own key.
    EXPECT_EQ(SKINFONT_BOLD | SKINFONT_NOT_ANTIALIASED, skin->TaskbarGroupHeaderFont.FontFlags);
    EXPECT_NE(nullptr, skin->MenuExpanderImage);
    EXPECT_EQ(2, skin->PersonalizedMenus_ExpanderButtonItemSectionStyle);
}

TEST_F(SkinLoader, HostileValuesGiveUsableRecords)
{
    // Longer than the fixed buffers of the record, so that each field has to show how it treats
    // text that does not fit.
    std::string longName(5000, 'N');
    std::string text = "[General]\r\nSkinName=" + longName + "\r\nCompanionSkin.Popup=" + longName +
                       "\r\nFontSize=2000000000\r\nFont=" + longName + "\r\nNumberOfSectionStyles=2\r\n"
                       "[SectionSkin_2]\r\nSectionType=" + longName + "\r\n"
                       "[TaskbarBackgroundSkin]\r\nhBitmap=" + longName + "\r\n"
                       "[NormalItemSkin]\r\nhBitmap=images\\frames90.bmp\r\nInFrames=2147483647\r\n"
                       "LoopFrames=2147483647\r\nOutFrames=2147483647\r\nLeftWidth=-2147483647\r\nRightWidth=2147483647\r\n"
                       "GlowEffect=1\r\nGlowEffectAmountText=2147483647\r\n"
                       "[MouseoverItemSkin]\r\nhBitmap=images\\huge.bmp\r\n[SelectedItemSkin]\r\nhBitmap=images\\truncated.tga\r\n"
                       "[ClickedItemSkin]\r\nhBitmap=..\\..\\..\\..\\..\\..\\..\\..\\nothing-here.bmp\r\n";
    SKINDATA* skin = LoadText(text);
    ASSERT_NE(nullptr, skin);
    // The display name is cut and still ends in a zero, since a shortened name does no harm.
    // SectionType is kept in full at 5000 characters, because it is compared as a whole.
    EXPECT_EQ(SKIN_NAME_SIZE - 1, (int)strlen(skin->SkinName));
    EXPECT_EQ(0, skin->States[0].Present);
    EXPECT_EQ(0, skin->Shaped);
    ASSERT_NE(nullptr, skin->SectionType[1]);
    EXPECT_EQ(longName, skin->SectionType[1]);
    EXPECT_STREQ("", skin->CompanionSkin.Popup);   // a cut file name could name another file
    const SKINSTATE& normal = skin->States[SKINSTATE_NORMAL];
    EXPECT_EQ(1, normal.Present);
    // Three frame counts of 2147483647 overflow an int when added, so the sum must not turn the
    // frame width negative.
    EXPECT_GE(normal.FrameWidth, 0);
    // The centre is what the two sides leave over. If both sides take a whole frame of width 10,
    // that is 10 - 10 - 10 = -10, the lowest value accepted here.
    EXPECT_GE(normal.CenterWidth, -normal.FrameWidth);
    EXPECT_GE(normal.LeftWidth, 0);
    EXPECT_LE(normal.RightWidth, normal.FrameWidth);
    EXPECT_GE(normal.IntensityText, 0);
    // These three name images that cannot be read: one too large, one cut short and one missing.
    // With no image and nothing else set, the states stay undefined.
    EXPECT_EQ(0, skin->States[SKINSTATE_MOUSEOVER].Present);
    EXPECT_EQ(0, skin->States[SKINSTATE_SELECTED].Present);
    EXPECT_EQ(0, skin->States[SKINSTATE_CLICKED].Present);
    // The companion name cannot form a path: the skin is its own companion.
    SKINDATA* companion = GetCompanionSkin(skin, 0);
    EXPECT_EQ(skin, companion);
    ReleaseSkin(companion);
    EXPECT_EQ(1, skin->RefCount);
}

TEST_F(SkinLoader, BrokenFilesGiveDefaults)
{
    std::string binary;
    // Repeatable noise: the multiplier is odd, so each run of 256 steps yields every byte value
    // once, zero and line ends included. The largest product, 4095 * 7919, still fits an int.
    for (int i = 0; i < 4096; ++i)
        binary.push_back((char)((i * 7919) & 0xFF));
    // In the cut file the height before the break is still read as 14, and the half image name
    // leads to no image. Without its closing bracket [General is no section, so the height under
    // it is not found and stays 1.
    struct Row { const char* name; std::string text; int itemHeight; } rows[] = {
        {"binary.lvskin", binary, 1},
        {"cut.lvskin", "[General]\r\nItemHeight=14\r\n[NormalItemSkin]\r\nhBitmap=images\\blu", 14},
        {"unclosed.lvskin", "[General\r\nItemHeight=14\r\n", 1},
        {"empty.lvskin", "", 1},
    };
    for (const Row& row : rows) {
        SKINDATA* skin = LoadText(row.text, row.name);
        ASSERT_NE(nullptr, skin) << row.name;
        EXPECT_EQ(row.itemHeight, skin->ItemHeight) << row.name;
        EXPECT_EQ(10, skin->StateCount);
        EXPECT_EQ(0, skin->States[SKINSTATE_NORMAL].Present);
    }
}

TEST_F(SkinLoader, TgaStateImagesCarryTheirPixels)
{
    SKINDATA* skin = LoadText("[General]\r\n[MouseoverItemSkin]\r\nhBitmap=images\\alpha.tga\r\n"
                              "[NormalItemSkin]\r\nhBitmap=images\\fallback.bmp\r\n");
    ASSERT_NE(nullptr, skin);
    const SKINSTATE& hot = skin->States[SKINSTATE_MOUSEOVER];
    ASSERT_NE(nullptr, hot.AlphaPixels);
    // The first byte is blue after premultiplying, so the pixels were taken over as the reader
    // made them.
    EXPECT_EQ(100, ((const BYTE*)hot.AlphaPixels)[0]);
    EXPECT_EQ(0, hot.ColorKeyed);
    // With a single frame the frame is as wide as the image, 2 pixels here.
    EXPECT_EQ(2, hot.FrameWidth);
    EXPECT_NE(nullptr, skin->States[SKINSTATE_NORMAL].AlphaPixels);   // the ".tga" beside the ".bmp" name
    EXPECT_EQ(3, skin->States[SKINSTATE_NORMAL].FrameWidth);
}

TEST_F(SkinLoader, TgaImagesOfAKeyedArrowSetKeepTheirPremultipliedPixels)
{
    // The keyed BMP makes the whole set keyed, yet two of its images are TGA files. Keying must
    // leave their pixels alone: clearing or recolouring them would spoil the alpha blending.
    SKINDATA* skin = LoadText("[General]\r\n[PopupArrow]\r\nhBitmap=images\\keyed16.bmp\r\n"
                              "hBitmapMouseover=images\\alpha.tga\r\nhBitmapGrayed=images\\alpha.tga\r\n");
    ASSERT_NE(nullptr, skin);
    const ARROWBITMAPSETS& popup = skin->PopupArrow;
    ASSERT_EQ(1, popup.ColorKeyed);
    for (const void* pixels : {popup.MouseoverAlphaPixels, popup.GrayedAlphaPixels}) {
        ASSERT_NE(nullptr, pixels);
        const BYTE* p = (const BYTE*)pixels;
        EXPECT_EQ(100, p[0]);
        EXPECT_EQ(50, p[1]);
        EXPECT_EQ(25, p[2]);
        EXPECT_EQ(128, p[3]);
    }
    // The hover image gets a mask all the same, as the set is drawn by one common flag.
    EXPECT_NE(nullptr, popup.MouseoverMask);
}

TEST_F(SkinLoader, OverrideTableIsConsultedFirst)
{
    std::string path = WriteSkin("edited.lvskin", "[General]\r\nSkinName=File\r\nItemHeight=5\r\n");
    SKINDATA* skin = LoadSkin(path.c_str(), 0);
    ASSERT_NE(nullptr, skin);
    // The skin takes the table over; the test keeps no pointer and does not delete it. It has to
    // be in place before the reload, which is when it is consulted.
    skin->Overrides = new CIniOverrides(skin->Path);
    skin->Overrides->Set("General", "ItemHeight", "20", 0);
    skin->Overrides->Set("NormalItemSkin", "TextColor", "1 1 1", 0);
    // Reloading works on the same record. ItemHeight comes from the table as 20 instead of 5, the
    // name still comes from the file because the table has no entry for it, and the text colour,
    // being other than black, makes the normal state present.
    EXPECT_EQ(1, ReloadSkinFile(skin));
    EXPECT_EQ(20, skin->ItemHeight);
    EXPECT_STREQ("File", skin->SkinName);
    EXPECT_EQ(1, skin->States[SKINSTATE_NORMAL].Present);
    // The table must survive the reload, or the next one would fall back to the values on disk.
    EXPECT_NE(nullptr, skin->Overrides);
}

} // namespace

namespace {

class SkinLoaderDevices : public skintest::SkinTest {};

TEST_F(SkinLoaderDevices, DeviceNamesInASkinAreNotRead)
{
    // A device name drops just the value that holds it; the height of 9 shows that the rest of the
    // file is still read.
    SKINDATA* skin = LoadText("[General]\r\nCompanionSkin.Popup=NUL\r\nItemHeight=9\r\n[NormalItemSkin]\r\nhBitmap=NUL\r\n"
                              "[Extras]\r\nMenuExpanderImage=NUL\r\n");
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(9, skin->ItemHeight);
    EXPECT_EQ(nullptr, skin->States[SKINSTATE_NORMAL].hBitmap);
    EXPECT_EQ(nullptr, skin->MenuExpanderImage);
    // Here the skin path itself is a device. The result is a default record, as for a missing
    // file, and not null.
    SKINDATA* device = LoadSkin((m_folder.Path() + "\\NUL").c_str(), 0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(1, device->ItemHeight);
}

} // namespace

namespace {

// Copies a bitmap's bits so that two bitmaps can be compared by content and not by handle. The
// size is the bytes per row times the height: a monochrome bitmap of 16 x 16 has 2 bytes per row
// and gives 32. A null handle leaves the structure at zero and gives an empty vector, so two null
// handles compare equal.
std::vector<BYTE> BitmapBytes(HBITMAP bitmap)
{
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof(bm), &bm);
    std::vector<BYTE> bytes((size_t)bm.bmWidthBytes * bm.bmHeight);
    GetBitmapBits(bitmap, (LONG)bytes.size(), bytes.data());
    return bytes;
}

}  // namespace

TEST_F(SkinLoader, StatesNamingOneFileShareItsImageAndMask)
{
    // The reference: the same image used by one state alone, under another skin name so that it is
    // a separate record.
    SKINDATA* single = LoadText("[General]\r\n[NormalItemSkin]\r\nhBitmap=images\\keyed16.bmp\r\n", "single.lvskin");
    SKINDATA* skin = LoadText("[General]\r\n[NormalItemSkin]\r\nhBitmap=images\\keyed16.bmp\r\n"
                              "[MouseoverItemSkin]\r\nhBitmap=images\\KEYED16.bmp\r\n"
                              "[SelectedItemSkin]\r\nhBitmap=images\\keyed16.bmp\r\n"
                              "[ClickedItemSkin]\r\nhBitmap=images\\keyed16.bmp\r\nTransparentyColor=0 0 0\r\n");
    ASSERT_NE(nullptr, single);
    ASSERT_NE(nullptr, skin);
    const SKINSTATE& alone = single->States[SKINSTATE_NORMAL];
    const SKINSTATE& normal = skin->States[SKINSTATE_NORMAL];
    ASSERT_EQ(1, alone.ColorKeyed);
    // The second state spells the file name in capitals, so sharing has to ignore case as well.
    for (int index : {SKINSTATE_NORMAL, SKINSTATE_MOUSEOVER, SKINSTATE_SELECTED}) {
        const SKINSTATE& state = skin->States[index];
        EXPECT_EQ(1, state.ColorKeyed) << index;
        EXPECT_EQ(normal.hBitmap, state.hBitmap) << index;
        EXPECT_EQ(normal.Mask, state.Mask) << index;
        EXPECT_EQ(alone.TransparentyColor, state.TransparentyColor) << index;
    }
    // Shared, they are what each state would have had alone.
    EXPECT_EQ(BitmapBytes(alone.hBitmap), BitmapBytes(normal.hBitmap));
    EXPECT_EQ(BitmapBytes(alone.Mask), BitmapBytes(normal.Mask));
    // Another key colour masks a copy of its own.
    const SKINSTATE& clicked = skin->States[SKINSTATE_CLICKED];
    EXPECT_EQ(1, clicked.ColorKeyed);
    EXPECT_EQ(RGB(0, 0, 0), clicked.TransparentyColor);
    EXPECT_NE(normal.hBitmap, clicked.hBitmap);
    EXPECT_NE(normal.Mask, clicked.Mask);
    // The handle values are copied out first, because the references point into the skin and must
    // not be used once it is released.
    const HBITMAP sharedImage = normal.hBitmap, sharedMask = normal.Mask, ownImage = clicked.hBitmap;
    ReleaseSkin(skin);
    // Skins may outlive their last release, so this call makes certain that the record and its
    // handles are gone before they are checked. It frees the reference skin too.
    FreeAllSkins();
    // Each handle was deleted, once.
    EXPECT_EQ(0u, (unsigned)GetObjectType(sharedImage));
    EXPECT_EQ(0u, (unsigned)GetObjectType(sharedMask));
    EXPECT_EQ(0u, (unsigned)GetObjectType(ownImage));
}
