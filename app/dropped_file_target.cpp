// What a file dropped on a bar points a shortcut item at.
#include "app/app_services.h"

#include <cstring>

#include "app/shell_links.h"
#include "support/safe_string.h"

namespace {

// The length test comes first, so the compare never starts before the text. For "A.LNK" and ".lnk"
// it starts at offset 1 and matches, as case is ignored.
int EndsWith(const char* text, const char* tail)
{
    const size_t length = strlen(text);
    const size_t tailLength = strlen(tail);
    return length >= tailLength && !lstrcmpiA(text + length - tailLength, tail);
}

} // namespace

// Clears its outputs, resolves .lnk and .url files to what they point at, and falls back to the
// file's own path whenever that leaves the target empty.
int GetDroppedFileTarget(const char* file, char* target, size_t targetSize, char* iconPath, size_t iconPathSize,
                         int* iconIndex)
{
    if (iconPath && iconPathSize)
        iconPath[0] = 0;
    if (iconIndex)
        *iconIndex = 0;
    if (!target || !targetSize)
        return 0;
    target[0] = 0;
    if (!file)
        return 0;
    if (EndsWith(file, ".lnk")) {
        char path[MAX_PATH];
        char arguments[2000];
        GetShortcutInfo(file, path, sizeof(path), SHORTCUT_TARGET);
        GetShortcutInfo(file, arguments, sizeof(arguments), SHORTCUT_ARGUMENTS);
        int fits = 1;
        // A path not yet quoted gets quotes, so its spaces stay apart from the arguments: C:\My
        // App\a.exe with /x becomes "C:\My App\a.exe" /x.
        if (path[0] && arguments[0])
            fits = path[0] == '"' ? SafeFormat(target, targetSize, "%s %s", path, arguments)
                                  : SafeFormat(target, targetSize, "\"%s\" %s", path, arguments);
        else if (path[0])
            fits = SafeCopy(target, targetSize, path);
        if (path[0] && fits && iconPath && iconPathSize) {
            char icon[MAX_PATH];
            const int index = GetShortcutInfo(file, icon, sizeof(icon), SHORTCUT_ICON);
            // Only an icon of its own: the target's icon comes with the target anyway.
            if (icon[0] && (lstrcmpiA(icon, path) || index)) {
                SafeCopy(iconPath, iconPathSize, icon);
                if (iconIndex)
                    *iconIndex = index;
            }
        }
        if (!fits) {
            // A cut command line could run something else: the item opens the link itself.
            target[0] = 0;
            if (iconPath && iconPathSize)
                iconPath[0] = 0;
            if (iconIndex)
                *iconIndex = 0;
        }
    } else if (EndsWith(file, ".url")) {
        char url[2100];
        GetInternetShortcutUrl(file, url, sizeof(url));
        // A text that fills the 2100-byte buffer (2099 characters) may have been cut, so it is not
        // used.
        if (strlen(url) < targetSize && strlen(url) < sizeof(url) - 1)
            SafeCopy(target, targetSize, url);
    }
    // Reached empty by ordinary files, links without a path, and command lines or addresses that
    // were too long.
    if (!target[0])
        return SafeCopy(target, targetSize, file);
    return 1;
}
