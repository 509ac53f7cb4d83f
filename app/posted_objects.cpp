/*
 * Keeps expected pointers in a fixed table where null marks a free slot; an object expected twice
 * fills two slots and can be taken twice.
 */
#include "app/posted_objects.h"

namespace {
const void* PostedObjects[POSTED_OBJECT_SLOTS];
}

int ExpectPostedObject(const void* object)
{
    if (!object)
        return 0;
    for (const void*& slot : PostedObjects)
        if (!slot) {
            slot = object;
            return 1;
        }
    return 0;
}

int TakePostedObject(const void* object)
{
    if (!object)
        return 0;
    for (const void*& slot : PostedObjects)
        if (slot == object) {
            slot = NULL;
            return 1;
        }
    return 0;
}
