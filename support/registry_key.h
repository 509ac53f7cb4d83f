#pragma once
// An open registry key below a root key, closed when the holder goes.
#include <windows.h>

class CRegistryKey {
public:
    CRegistryKey() : m_root(NULL), m_key(NULL) {}
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    void SetRootKey(HKEY root) { m_root = root; }
    HKEY GetRootKey() const { return m_root; }
    HKEY GetKey() const { return m_key; }
    // Closes the key held before, then opens (or with create, creates) the subkey with full
    // access. Returns 1 when a key is held.
    int Open(const char* subKey, int create);
    void Close();

private:
    HKEY m_root;
    HKEY m_key;
};
