/*
 * Gives tests their own places on disk and in the registry, and lets them wait while window
 * messages keep flowing. Scratch names hold the process id and an interlocked counter, so test
 * programs running side by side do not meet, and the destructors delete the whole tree.
 * ReadWholeFile gives an empty string for a file it cannot open, so a test that needs content must
 * check for it. PumpFor is PumpUntil with a condition that never holds.
 */
#include "test_support/test_env.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>

namespace lvtest {

// "/home/x/a.txt" becomes "Z:\home\x\a.txt"; a relative path only has its slashes turned, and null
// gives an empty string.
static std::string ToWindowsPath(const char* path)
{
    std::string p = path ? path : "";
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p; // Wine maps the Unix root to Z:
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

std::string FixturePath(const char* name)
{
    const char* root = getenv("LUNAVEX_FIXTURES");
    std::string dir = ToWindowsPath(root ? root : "fixtures");
    if (!dir.empty() && dir.back() != '\\')
        dir += '\\';
    return dir + ToWindowsPath(name);
}

CTempFolder::CTempFolder()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static LONG counter = 0;
    char name[MAX_PATH];
    for (;;) {
        // GetTempPathA ends its result with a backslash, so none is added before the name.
        snprintf(name, sizeof(name), "%slvtest_%lu_%ld_%lu", base, GetCurrentProcessId(),
                 InterlockedIncrement(&counter), GetTickCount());
        if (CreateDirectoryA(name, NULL))
            break;
    }
    m_path = name;
}

CTempFolder::~CTempFolder()
{
    std::string from = m_path;
    from.push_back('\0'); // SHFileOperation takes a double-terminated list
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
}

std::string CTempFolder::File(const char* name) const
{
    return m_path + "\\" + name;
}

std::string CTempFolder::Write(const char* name, const std::string& text) const
{
    std::string path = File(name);
    // Binary mode keeps line ends as given, so the size and bytes on disk match the text.
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return path;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

bool FileExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES;
}

CScratchKey::CScratchKey()
{
    static LONG counter = 0;
    char name[128];
    snprintf(name, sizeof(name), "Software\\LunavexTests\\%lu_%ld", GetCurrentProcessId(), InterlockedIncrement(&counter));
    m_subKey = name;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, m_subKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) == ERROR_SUCCESS)
        RegCloseKey(key);
}

CScratchKey::~CScratchKey()
{
    SHDeleteKeyA(HKEY_CURRENT_USER, m_subKey.c_str());
}

bool PumpUntil(const std::function<bool()>& cond, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (cond())
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. The condition gets one last look at the deadline.
        if (GetTickCount() - start >= timeoutMs)
            return cond();
        // Sleeps until a message arrives, but at most 10 ms, so a condition that changes without a
        // message is noticed too.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace lvtest
