#pragma once
// The program's document types, registered at every start so that themes, bars and packages open
// the program and skins show its icon.
#include <windows.h>

// Writes the type under root (a classes key): the type name's keys first, then the extension.
// 1, or 0 when a key cannot be made (the later keys are then not written).
int RegisterFileType(HKEY root, const char* extension, const char* typeName, const char* description,
                     const char* openCommand, const char* icon);
// Removes what RegisterFileType wrote under root.
void RemoveFileType(HKEY root, const char* extension, const char* typeName);
// The five types for the program at path. They go to userClasses (HKEY_CURRENT_USER
// "Software\Classes"), which any user may write; when the types do not read back through
// classesRoot there (a system that does not merge the two), they move to classesRoot.
// Returns 1 when all were written.
int RegisterProgramFileTypesFor(const char* programPath, HKEY userClasses, HKEY classesRoot);
// The same for this program and the real keys.
int RegisterFileTypesAtStart();
