// Skin figures: a skin of 25 section styles loaded cold and warm from the cache, and the window
// region of a 1024 x 768 bar picture.
#include "bench.h"

#include "skin/skin_cache.h"
#include "support/bitmap_helpers.h"
#include "support/safe_string.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a 24-bit BMP in memory and writes it in one go. pixel is asked for every point with y = 0
// at the top and returns a colour whose lowest byte is stored first. If the file can't be opened,
// nothing is written and the caller is not told.
void WriteBmp(const std::string& path, int width, int height, DWORD (*pixel)(int, int, int, int))
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> data((size_t)stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD c = pixel(x, y, width, height);
            // A positive biHeight means rows are stored bottom up, so y = 0 goes into the last row
            // of the buffer.
            BYTE* p = &data[(size_t)(height - 1 - y) * stride + x * 3];
            p[0] = (BYTE)(c & 0xFF);
            p[1] = (BYTE)((c >> 8) & 0xFF);
            p[2] = (BYTE)((c >> 16) & 0xFF);
        }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)data.size();
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = (DWORD)data.size();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fwrite(&file, sizeof(file), 1, f);
    fwrite(&info, sizeof(info), 1, f);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

// Rounded corners of key colour around a grey panel.
DWORD PanelPixel(int x, int y, int width, int height)
{
    // cx and cy are the distances into a 6-pixel corner zone, 0 in the middle. For x, 0 gives 6, 5
    // gives 1, width - 6 gives 1 and width - 1 gives 6. Pixel (0, 0) sums to 72 and is key colour;
    // (0, 6) sums to 36 and is still panel.
    int cx = x < 6 ? 6 - x : (x >= width - 6 ? x - (width - 7) : 0);
    int cy = y < 6 ? 6 - y : (y >= height - 6 ? y - (height - 7) : 0);
    return cx * cx + cy * cy > 36 ? KEY_COLOR : 0x303840;
}

DWORD ItemPixel(int x, int y, int width, int height)
{
    // Just the four corner pixels of the whole picture get the key colour.
    return (x == 0 || x == width - 1) && (y == 0 || y == height - 1) ? KEY_COLOR : 0x3070E0;
}

// Writes the pictures and the skin file into a temp folder named after the process id, so two runs
// at once don't share files. The returned path ends in a backslash, which RemoveSkinFolder relies
// on.
std::string MakeSkinFolder()
{
    char temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SafeFormat(folder, sizeof(folder), "%slvbench_skin_%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(folder, nullptr);
    std::string base = std::string(folder) + "\\";
    WriteBmp(base + "background.bmp", 64, 64, PanelPixel);
    WriteBmp(base + "item.bmp", 24, 22, ItemPixel);
    // Ten times the width of item.bmp, to go with the LoopFrames=10 written below.
    WriteBmp(base + "frames.bmp", 240, 22, ItemPixel);

    std::string text = "[General]\r\nSkinName=Bench\r\nNumberOfSectionStyles=25\r\nItemHeight=22\r\nFont=Tahoma\r\n"
                       "TitleFont=Tahoma\r\nShadowEffect=1\r\n"
                       "[TaskbarBackgroundSkin]\r\nhBitmap=background.bmp\r\nLeftWidth=8\r\nRightWidth=8\r\nTopHeight=8\r\nBottomHeight=8\r\n";
    static const char* const kinds[] = {"SectionSkin", "SeparatorItemSkin", "NormalItemSkin", "MouseoverItemSkin",
                                        "SelectedItemSkin", "ClickedItemSkin"};
    for (int s = 0; s < 25; ++s) {
        for (int k = 0; k < 6; ++k) {
            char section[64];
            // The first style's sections carry no number and the others count from 2: s = 1 gives
            // "_2" and s = 24 gives "_25".
            if (s == 0)
                SafeFormat(section, sizeof(section), "[%s]\r\n", kinds[k]);
            else
                SafeFormat(section, sizeof(section), "[%s_%d]\r\n", kinds[k], s + 1);
            text += section;
            text += k == 3 ? "hBitmap=frames.bmp\r\nLoopFrames=10\r\n" : "hBitmap=item.bmp\r\n";
            text += "LeftWidth=4\r\nRightWidth=4\r\nTopHeight=4\r\nBottomHeight=4\r\nTextColor=240 240 240\r\n";
            if (k == 0)
                text += "SectionType=Style\r\nSectionBuffer_Left=2\r\n";
        }
    }
    text += "[PopupArrow]\r\nhBitmap=item.bmp\r\n[UpArrow]\r\nhBitmap=item.bmp\r\n[DownArrow]\r\nhBitmap=item.bmp\r\n";
    // Binary mode keeps the "\r\n" pairs as they are; text mode would turn each into "\r\r\n".
    FILE* f = fopen((base + "bench.lvskin").c_str(), "wb");
    if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return base;
}

// RemoveDirectoryA only removes an empty folder, so a file added to MakeSkinFolder must be added
// to this list too.
void RemoveSkinFolder(const std::string& base)
{
    const char* files[] = {"background.bmp", "item.bmp", "frames.bmp", "bench.lvskin"};
    for (const char* file : files)
        DeleteFileA((base + file).c_str());
    RemoveDirectoryA(base.substr(0, base.size() - 1).c_str());
}

// The images the skin names, in the order its states name them: the background, six states
// for each of the 25 styles (the mouse-over one with ten frames) and three arrows.
std::vector<std::string> SkinImageFiles(const std::string& base)
{
    // The count is 1 + 25 * 6 + 3 = 154, the number printed in the report label of
    // RunSkinLoadBench.
    std::vector<std::string> files = {base + "background.bmp"};
    for (int s = 0; s < 25; s++)
        for (int k = 0; k < 6; k++)
            files.push_back(base + (k == 3 ? "frames.bmp" : "item.bmp"));
    for (int a = 0; a < 3; a++)
        files.push_back(base + "item.bmp");
    return files;
}

void LoadImages(const std::vector<std::string>& files)
{
    // Each bitmap is deleted as soon as it is loaded, so the time covers load and free, like the
    // LoadSkin and ReleaseSkin pair it is compared with.
    for (const std::string& file : files)
        DeleteObject(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

void RunSkinLoadBench(CBenchReport& report)
{
    InitSkinCache(GetModuleHandleA(nullptr));
    std::string base = MakeSkinFolder();
    std::string path = base + "bench.lvskin";
    const std::vector<std::string> named = SkinImageFiles(base);
    // Timed apart from the floor, to show how much of it comes from loading the same three files
    // again and again.
    const std::vector<std::string> distinct = {base + "background.bmp", base + "item.bmp", base + "frames.bmp"};
    // Rounds that take the floor and the load in turn, so that a busy machine slows both alike.
    double floorTotal = 0, loadTotal = 0, floorFastest = 0, loadFastest = 0, distinctTotal = 0;
    const int rounds = 20;
    // One untimed load and release keeps first-use costs, such as reading the files from disk, out
    // of round 0.
    ReleaseSkin(LoadSkin(path.c_str(), 0));
    for (int round = 0; round < rounds; round++) {
        double start = BenchNowMs();
        LoadImages(named);
        const double floorMs = BenchNowMs() - start;
        start = BenchNowMs();
        LoadImages(distinct);
        distinctTotal += BenchNowMs() - start;
        start = BenchNowMs();
        ReleaseSkin(LoadSkin(path.c_str(), 0));
        const double loadMs = BenchNowMs() - start;
        floorTotal += floorMs;
        loadTotal += loadMs;
        // Round 0 always sets the fastest time; the starting 0 would otherwise never be beaten.
        if (!round || floorMs < floorFastest)
            floorFastest = floorMs;
        if (!round || loadMs < loadFastest)
            loadFastest = loadMs;
    }
    report.Add("floor: LoadImage of the 154 images it names", rounds, floorFastest, floorTotal / rounds);
    report.Add("skin of 25 styles, cold load and free", rounds, loadFastest, loadTotal / rounds);
    printf("  %-48s %6.2f x the floor (mean), %.2f x (fastest)\n", "  cold load beside its floor",
           loadTotal / floorTotal, loadFastest / floorFastest);
    printf("  %-48s %10.3f ms mean\n", "  its 3 files, each loaded once", distinctTotal / rounds);
    fflush(stdout);
    // This reference is held through both loops below, so the release inside the warm loop is
    // never the last one.
    SKINDATA* held = LoadSkin(path.c_str(), 0);
    BenchTime(report, "same skin, warm from the cache", 2000, [&] {
        ReleaseSkin(LoadSkin(path.c_str(), 0));
    });
    BenchTime(report, "same skin, forced reload in place", 20, [&] { ReloadSkinFile(held); });
    ReleaseSkin(held);
    // The held reference is given back before the cache is emptied, and the files go only after
    // the last load that needs them.
    FreeAllSkins();
    RemoveSkinFolder(base);
}

// Draws the panel into a 32-bit bitmap that the caller must delete. Rows run bottom up and need no
// padding, as each pixel takes 4 bytes.
HBITMAP MakeBarPicture(int width, int height)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(width, height, &bits);
    DWORD* p = (DWORD*)bits;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD c = PanelPixel(x, y, width, height);
            // A few key-coloured specks inside, as item pictures with holes leave them.
            if ((x % 97) == 13 && (y % 31) == 7)
                c = KEY_COLOR;
            // Key pixels are stored as KEY_PIXEL, while the region functions are given KEY_COLOR;
            // other colours go in unchanged.
            p[(size_t)(height - 1 - y) * width + x] = c == KEY_COLOR ? KEY_PIXEL : c;
        }
    return bitmap;
}

void RunRegionBench(CBenchReport& report)
{
    HBITMAP picture = MakeBarPicture(1024, 768);
    BenchTime(report, "region of 1024 x 768, every pixel tested", 20, [&] {
        // The region is deleted inside the timed body, so handles don't pile up and the figure
        // includes the delete.
        DeleteObject(CreateRegionFromBitmap(picture, KEY_COLOR, 0, nullptr));
    });
    // The rounded corners reach 6 pixels in, so 8-pixel borders hold them whole. Most specks lie
    // further inside, the first column being at x = 13.
    RECT margins = {8, 8, 8, 8};
    BenchTime(report, "region of 1024 x 768, key only in 8-pixel borders", 50, [&] {
        DeleteObject(CreateRegionFromBitmap(picture, KEY_COLOR, 0, &margins));
    });
    RECT found = {8, 8, 8, 8};
    BenchTime(report, "magenta scan of 1024 x 768 with margins", 20, [&] {
        // The scan gets this rectangle by pointer and may change it, so each pass starts again
        // from the same margins.
        found = {8, 8, 8, 8};
        FindMagentaPixels(picture, &found);
    });
    DeleteObject(picture);
}

CBenchRegistration skinLoad("skin", RunSkinLoadBench);
CBenchRegistration region("region", RunRegionBench);

} // namespace
