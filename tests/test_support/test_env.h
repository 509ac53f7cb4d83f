#pragma once
// Shared helpers of the test executables: fixture paths, scratch folders and registry keys,
// and waiting on the message queue with a deadline.
#include <windows.h>

#include <functional>
#include <string>

namespace lvtest {

// Full Windows path of a file under tests/fixtures.
std::string FixturePath(const char* name);

// A fresh folder under the temporary folder, removed with everything in it on destruction.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    const std::string& Path() const { return m_path; }
    // Path of name inside the folder (no file is made).
    std::string File(const char* name) const;
    // Writes text to name inside the folder and returns its path.
    std::string Write(const char* name, const std::string& text) const;
private:
    std::string m_path;
};

std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

// A scratch key under HKEY_CURRENT_USER\Software\LunavexTests, deleted on destruction.
class CScratchKey {
public:
    CScratchKey();
    ~CScratchKey();
    const std::string& SubKey() const { return m_subKey; }
private:
    std::string m_subKey;
};

// Holds keys down or up in this thread's keyboard state, as GetKeyState reports them, and gives
// the state back on destruction.
class CKeyState {
public:
    CKeyState() { GetKeyboardState(m_saved); }
    ~CKeyState() { SetKeyboardState(m_saved); }
    CKeyState(const CKeyState&) = delete;
    CKeyState& operator=(const CKeyState&) = delete;
    void Set(int key, bool down)
    {
        BYTE state[256];
        GetKeyboardState(state);
        state[key] = down ? 0x80 : 0;
        SetKeyboardState(state);
    }

private:
    BYTE m_saved[256];
};

// Dispatches messages until cond() holds or timeoutMs pass. Returns cond().
bool PumpUntil(const std::function<bool()>& cond, DWORD timeoutMs = 5000);
// Dispatches messages for the given time.
void PumpFor(DWORD ms);

} // namespace lvtest
