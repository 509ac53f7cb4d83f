#pragma once
// What the editor lists: sections and items alike answer these operations, so the editor's
// lists hold pointers of this type and never need to know which kind they show.
#include <windows.h>

#include <cstddef>

class CVarnelMenuObject;
class CVarnelMenuSection;

// Size of the buffer that Common_GetName and the kinds' name operations fill.
enum { ELEMENT_NAME_SIZE = 1024 };

class CVarnelMenuProperties {
public:
    virtual void Common_Properties() = 0;
    virtual int Common_MoveUp() = 0;
    virtual int Common_MoveDown() = 0;
    virtual void Common_RemoveSelf(int unused) = 0;
    virtual CVarnelMenuProperties* Common_Duplicate() = 0;
    virtual void Common_Hilight() = 0;
    virtual int Common_Type() = 0;
    // out holds outSize bytes (ELEMENT_NAME_SIZE by convention); the name is cut to fit.
    virtual void Common_GetName(char* out, size_t outSize) = 0;
    virtual int Common_IsItem() = 0;
    virtual int Common_IsSection() = 0;
    virtual CVarnelMenuObject* Common_GetBar() = 0;
    virtual CVarnelMenuSection* Common_GetSection() = 0;
    virtual int Common_GetStartOfGroup() = 0;
    virtual void Common_SetStartOfGroup(int bStart, int bUpdate) = 0;

protected:
    // Elements are deleted through their own classes, never through this interface.
    ~CVarnelMenuProperties() {}
};
