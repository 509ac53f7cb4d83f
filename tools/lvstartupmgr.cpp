// Stand-in for the maker's shared start-up manager, run at log-on: while "ZQMStartupEnabled"
// under HKEY_CURRENT_USER "Software\Norvanta\Common" is not 0, it runs the command line of each
// value under its "StartupManager" key and logs it.
//
//   lvstartupmgr <log file>
#include <windows.h>

#include <cstdio>

namespace {

// Walks the values of one registry key by index and launches every string value as a process,
// without waiting for it to end. main asks IsEnabled first and opens the list of commands only
// when the switch is on. Log opens and closes its file for each line, so earlier lines are on file
// before the next launch. A switch that is off, a missing key and a failed launch are logged and
// still give exit code 0.
const char* CommonKey = "Software\\Norvanta\\Common";

void Log(const char* path, const char* what, const char* text)
{
    FILE* file = std::fopen(path, "ab");
    if (!file)
        return;
    std::fprintf(file, "%s %s\r\n", what, text);
    std::fclose(file);
}

int IsEnabled()
{
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CommonKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof(value), type = 0;
    LONG read = RegQueryValueExA(key, "ZQMStartupEnabled", NULL, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing value or one of another type counts as off, just like a stored 0.
    return read == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* log = argc > 1 ? argv[1] : "lvstartupmgr.log";
    if (!IsEnabled()) {
        Log(log, "disabled", "");
        return 0;
    }
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Norvanta\\Common\\StartupManager", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        Log(log, "nokey", "");
        return 0;
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        char command[1024];
        // One byte is held back because registry strings can be stored without a terminator: at
        // most 1023 bytes arrive, leaving index 1023 for it.
        DWORD nameSize = sizeof(name), commandSize = sizeof(command) - 1, type = 0;
        LONG result = RegEnumValueA(key, index, name, &nameSize, NULL, &type, reinterpret_cast<BYTE*>(command),
                                    &commandSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // Unreadable or overlong values and other types are passed over without a log line.
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        command[commandSize < sizeof(command) ? commandSize : sizeof(command) - 1] = '\0';
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            Log(log, "started", command);
        } else {
            Log(log, "failed", command);
        }
    }
    RegCloseKey(key);
    return 0;
}
