/*
 * Opens or creates a subkey below the root set beforehand; the previous key is released before
 * anything can fail, so a failed call returns 0 with no key held.
 */
#include "support/registry_key.h"

int CRegistryKey::Open(const char* subKey, int create)
{
    Close();
    if (!subKey || !m_root)
        return 0;
    HKEY key = NULL;
    LONG rc;
    if (create)
        rc = RegCreateKeyExA(m_root, subKey, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                             &key, NULL);
    else
        rc = RegOpenKeyExA(m_root, subKey, 0, KEY_ALL_ACCESS, &key);
    if (rc != ERROR_SUCCESS)
        return 0;
    m_key = key;
    return 1;
}

void CRegistryKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = NULL;
}
