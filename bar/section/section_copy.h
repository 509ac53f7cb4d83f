#pragma once
// Copying a section: it is written out as a bar file holds it and read back through the ordinary
// loading path, so every kind copies its own keys and items without code of its own.
#include <cstddef>

class CVarnelMenuSection;

// The copy, inserted right behind the section in its bar, or NULL when none was made.
// bShowInEditor opens the theme editor on the copy when it is closed.
CVarnelMenuSection* DuplicateSection(CVarnelMenuSection* section, int bShowInEditor);

// The title of a copy of a section titled title, cut to fit outSize.
void MakeCopyTitle(const char* title, char* out, size_t outSize);
