#pragma once
// Turning a shortcut's target text into what the shell runs: the program registered for an
// extension, the App Paths entry of a bare program name, and a command cut into its program
// and parameters.
#include <cstddef>

enum {
    SHORTCUT_TARGET_SIZE = 360,
    SHORTCUT_STARTIN_SIZE = 264,
    SHORTCUT_EXPAND_SIZE = 270,
};

// The target begins with ".".
bool IsExtensionTarget(const char* target);
// No backslash, and ".exe" or ".EXE" in it.
bool IsBareProgramName(const char* target);
// New strings (free with free()) or null.
char* LookupExtensionCommand(const char* target);
char* LookupAppPath(const char* target);
// LookupExtensionCommand, else LookupAppPath, else a copy of the target. Never null for a
// non-null target unless out of memory.
char* ResolveTargetPath(const char* target);
// LookupExtensionCommand, else a copy of the target.
char* GetLaunchPath(const char* target);
// Cuts command (a buffer of commandSize) after its program; the rest goes to parameters (may be
// null). 0 only for a null command.
int SplitCommandLine(char* command, size_t commandSize, char* parameters, size_t parametersSize);
// Expands environment variables in place; 0 (text unchanged) when the expansion fails or does
// not fit.
int ExpandEnvironmentInPlace(char* text, size_t textSize);
// Lower-cases in place; the length, -1 for null.
int StringToLower(char* text);
