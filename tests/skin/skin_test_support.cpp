/*
 * Prepares skin files on disk for the tests. Text goes into the fixture's temporary folder, the
 * images it may name are copied beside it first, and LoadText passes the resulting path to
 * LoadSkin. File times can be moved back to imitate an edit.
 */
#include "skin_test_support.h"

namespace skintest {

std::string FixtureSkin(const char* name)
{
    return lvtest::FixturePath((std::string("skins\\") + name).c_str());
}

std::string SkinTest::WriteSkin(const char* name, const std::string& text)
{
    // The images are copied once per test object, however many skins it writes.
    if (!m_imagesCopied) {
        CreateDirectoryA(m_folder.File("images").c_str(), nullptr);
        WIN32_FIND_DATAA found;
        std::string images = FixtureSkin("images\\");
        HANDLE search = FindFirstFileA((images + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    CopyFileA((images + found.cFileName).c_str(),
                              m_folder.File((std::string("images\\") + found.cFileName).c_str()).c_str(), FALSE);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        m_imagesCopied = true;
    }
    return m_folder.Write(name, text);
}

SKINDATA* SkinTest::LoadText(const std::string& text, const char* name)
{
    return LoadSkin(WriteSkin(name, text).c_str(), 0);
}

void SkinTest::TouchFile(const std::string& path, int minutesBack)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME time;
    SystemTimeToFileTime(&now, &time);
    ULARGE_INTEGER value = {{time.dwLowDateTime, time.dwHighDateTime}};
    // FILETIME counts units of 100 nanoseconds, 10,000,000 to the second, so one minute back
    // subtracts 600,000,000. The 64-bit union carries the borrow between the two halves.
    value.QuadPart -= (ULONGLONG)minutesBack * 60 * 10000000ULL;
    time.dwLowDateTime = value.LowPart;
    time.dwHighDateTime = value.HighPart;
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

} // namespace skintest
