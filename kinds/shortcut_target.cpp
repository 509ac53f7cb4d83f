// Resolving shortcut targets and cutting command lines.
#include "kinds/shortcut_target.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "support/safe_string.h"

namespace {

// Turns a configured target into the path to run, and cuts command lines into program and
// parameters. An extension is looked up through its file type's open command and a bare program
// name through App Paths; other targets are copied as they are. ResolveTargetPath tries both
// lookups, GetLaunchPath only the first. The strings these functions return are allocated with
// _strdup, so the caller releases them with free.
char* Duplicate(const char* text) { return text ? _strdup(text) : NULL; }

// The default value of a subkey of root; 0 when it is missing or empty.
int ReadDefaultValue(HKEY root, const char* subKey, char* out, DWORD outSize)
{
    out[0] = 0;
    HKEY key;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    // One byte is held back for the terminator, which the registry need not supply. A value too
    // long for the buffer makes the read fail, so it is never used cut short.
    DWORD size = outSize - 1;
    DWORD type = 0;
    const LONG rc = RegQueryValueExA(key, NULL, NULL, &type, (BYTE*)out, &size);
    RegCloseKey(key);
    // Other value types are refused because their bytes are not text; out is emptied again, as the
    // read may have written to it.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return 0;
    }
    out[size < outSize ? size : outSize - 1] = 0;
    return out[0] != 0;
}

// The first place where extension ends a program name: followed by a blank or the end.
const char* FindProgramEnd(const char* command, const char* extension)
{
    const size_t length = strlen(extension);
    // In "C:\app.exec\run.exe /s" the first ".exe" is followed by "c" and passed over; the second
    // is followed by a blank and ends the program.
    for (const char* at = strstr(command, extension); at; at = strstr(at + 1, extension)) {
        const char next = at[length];
        if (next == ' ' || next == '\0')
            return at + length;
    }
    return NULL;
}

}  // namespace

bool IsExtensionTarget(const char* target) { return target && target[0] == '.'; }

bool IsBareProgramName(const char* target)
{
    return target && !strchr(target, '\\') && (strstr(target, ".exe") || strstr(target, ".EXE"));
}

int StringToLower(char* text)
{
    if (!text)
        return -1;
    CharLowerA(text);
    return (int)strlen(text);
}

// All or nothing: text stays unchanged and 0 is returned when the result does not fit with its
// terminator.
int ExpandEnvironmentInPlace(char* text, size_t textSize)
{
    if (!text)
        return 0;
    char expanded[SHORTCUT_EXPAND_SIZE];
    const DWORD needed = ExpandEnvironmentStringsA(text, expanded, sizeof(expanded));
    if (!needed || needed > sizeof(expanded) || strlen(expanded) >= textSize)
        return 0;
    SafeCopy(text, textSize, expanded);
    return 1;
}

// Cuts command in place and returns 0 only for a null command. Web and mail addresses stay whole.
// Quotes around the program are left on, so callers strip them afterwards.
int SplitCommandLine(char* command, size_t commandSize, char* parameters, size_t parametersSize)
{
    if (parameters && parametersSize)
        parameters[0] = 0;
    if (!command)
        return 0;
    char lower[SHORTCUT_TARGET_SIZE * 2];
    // The lower-case copy serves only the scheme comparison; command keeps its own case.
    SafeCopy(lower, command);
    StringToLower(lower);
    static const char* const wholeSchemes[] = {"mailto://", "http://", "https://", "ftp://", "url://", "aol://"};
    for (const char* scheme : wholeSchemes)
        if (!strncmp(lower, scheme, strlen(scheme)))
            return 1;

    // Only a quote that opens the command encloses the program; later quotes belong to its
    // parameters.
    char* open = command[0] == '"' ? command : NULL;
    if (open) {
        char* close = strchr(open + 1, '"');
        if (close) {
            const char* rest = close + 1;
            while (*rest == ' ')
                rest++;
            // Copied before the cut, because the terminator lands on the character after the
            // quote, where the parameters may begin.
            if (parameters && parametersSize)
                SafeCopy(parameters, parametersSize, rest);
            close[1] = 0;
            return 1;
        }
    }
    // The program ends at the first of its extensions that a blank or the end follows, so that
    // a document path among the parameters stays a parameter.
    const char* end = NULL;
    // The earliest end wins: in "C:\a.com b.exe" the ends are at 8 for .com and 14 for .exe, so
    // "b.exe" becomes the parameter.
    for (const char* extension : {".exe", ".com", ".lnk"}) {
        const char* at = FindProgramEnd(command, extension);
        if (at && (!end || at < end))
            end = at;
    }
    // No program extension means a document or folder, whose path may contain blanks, so it is
    // left whole.
    if (!end)
        return 1;
    char* cut = command + (end - command);
    const char* rest = cut;
    while (*rest == ' ')
        rest++;
    if (parameters && parametersSize)
        SafeCopy(parameters, parametersSize, rest);
    *cut = 0;
    // An opening quote that was never closed gets its partner, so that unquoting finds a pair.
    if (open)
        SafeAppend(command, commandSize, "\"");
    return 1;
}

// Goes from extension to type name to that type's open command: ".txt" may give "txtfile", then
// "txtfile\shell\open\command\". Returns the program alone, or NULL when a step fails.
char* LookupExtensionCommand(const char* target)
{
    if (!IsExtensionTarget(target))
        return NULL;
    char typeName[2000];
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, target, typeName, sizeof(typeName)))
        return NULL;
    char commandKey[2100];
    if (!SafeFormat(commandKey, sizeof(commandKey), "%s\\shell\\open\\command\\", typeName))
        return NULL;
    char command[MAX_PATH];
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, commandKey, command, sizeof(command)))
        return NULL;
    // Lower case comes first because the split looks for lower-case extensions. Placeholders such
    // as "%1" are cut off with the parameters before the variables are expanded.
    StringToLower(command);
    SplitCommandLine(command, sizeof(command), NULL, 0);
    PathUnquoteSpacesA(command);
    char expanded[SHORTCUT_EXPAND_SIZE];
    const DWORD needed = ExpandEnvironmentStringsA(command, expanded, sizeof(expanded));
    if (!needed || needed > sizeof(expanded))
        return NULL;
    return Duplicate(expanded);
}

char* LookupAppPath(const char* target)
{
    if (!IsBareProgramName(target))
        return NULL;
    char subKey[SHORTCUT_TARGET_SIZE + 80];
    if (!SafeFormat(subKey, sizeof(subKey), "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\%s", target))
        return NULL;
    char value[MAX_PATH];
    if (!ReadDefaultValue(HKEY_LOCAL_MACHINE, subKey, value, sizeof(value)))
        return NULL;
    char expanded[SHORTCUT_EXPAND_SIZE];
    const DWORD needed = ExpandEnvironmentStringsA(value, expanded, sizeof(expanded));
    // An empty result counts as not found, so ResolveTargetPath falls back to the target itself.
    if (!needed || needed > sizeof(expanded) || !expanded[0])
        return NULL;
    return Duplicate(expanded);
}

char* ResolveTargetPath(const char* target)
{
    if (!target)
        return NULL;
    if (char* command = LookupExtensionCommand(target))
        return command;
    if (char* path = LookupAppPath(target))
        return path;
    return Duplicate(target);
}

// Leaves App Paths out: a bare program name is returned as it is, and ShellExecute looks such
// names up there itself.
char* GetLaunchPath(const char* target)
{
    if (!target)
        return NULL;
    if (char* command = LookupExtensionCommand(target))
        return command;
    return Duplicate(target);
}
