// Shared by the benchmark and lvtimer, which is a program of its own and links nothing of Lunavex.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

inline // A native menu of the rows the Desktop Menu's bar file lists, in its order: a titled item is an
// entry (one that opens a folder popup gets a submenu), a separator a separator, and a Folder
// section one entry, as it shows "(Empty)" to a new user. The figures then compare like with like.
HMENU MakeNativeMenu(const std::string& barFile)
{
    HMENU menu = CreatePopupMenu();
    UINT id = 1;
    for (int s = 1; s < 100; s++) {
        char section[16], key[64], text[256];
        snprintf(section, sizeof(section), "Section%d", s);
        if (!GetPrivateProfileStringA(section, "Properties.Type", "", text, sizeof(text), barFile.c_str()))
            break;
        if (!strcmp(text, "Folder")) {
            AppendMenuA(menu, MF_STRING, id++, "(Empty)");
            continue;
        }
        for (int i = 1; i < 100; i++) {
            snprintf(key, sizeof(key), "Item%d.Separator", i);
            if (GetPrivateProfileIntA(section, key, 0, barFile.c_str())) {
                AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
                continue;
            }
            snprintf(key, sizeof(key), "Item%d.Title", i);
            if (!GetPrivateProfileStringA(section, key, "", text, sizeof(text), barFile.c_str()))
                break;
            snprintf(key, sizeof(key), "Item%d.Folder.UsePopup", i);
            if (GetPrivateProfileIntA(section, key, 0, barFile.c_str())) {
                HMENU sub = CreatePopupMenu();
                AppendMenuA(sub, MF_STRING, id++, "(Empty)");
                AppendMenuA(menu, MF_POPUP, (UINT_PTR)sub, text);
            } else {
                AppendMenuA(menu, MF_STRING, id++, text);
            }
        }
    }
    return menu;
}
