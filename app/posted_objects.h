#pragma once
// Objects handed to the main window through posted messages whose pointers cannot be found among
// the bars (shell context menus, icon menus, an item not yet placed in a section). The code that
// posts such a message names the object here first; the main window acts only on objects named so.
#include <windows.h>

#define POSTED_OBJECT_SLOTS 64

// Remembers an object a message is about to carry; 0 when every slot is taken.
int ExpectPostedObject(const void* object);
// 1 (and forgets it) when the object was expected; 0 for anything else, so a pointer from
// another process or a stale one is never used.
int TakePostedObject(const void* object);
