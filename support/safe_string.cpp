/*
 * Copies, appends and formats text within a given buffer size; copying and appending both end in
 * SafeCopyN, which takes a null source as empty text.
 */
#include "support/safe_string.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

int SafeCopyN(char* dst, size_t size, const char* src, size_t count)
{
    if (!dst || size == 0)
        return 0;
    if (!src)
        src = "";
    size_t len = strnlen(src, count);
    // One byte is kept for the terminator: "abcd" into 4 bytes has len 4, so "abc" is stored and 0
    // returned.
    int fit = len < size ? 1 : 0;
    if (!fit)
        len = size - 1;
    memmove(dst, src, len);
    dst[len] = '\0';
    return fit;
}

int SafeCopy(char* dst, size_t size, const char* src)
{
    return SafeCopyN(dst, size, src, SIZE_MAX);
}

int SafeAppend(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0)
        return 0;
    size_t used = strnlen(dst, size);
    // Without a terminator inside the buffer there is no end to append at, so its last byte
    // becomes one.
    if (used >= size) {
        dst[size - 1] = '\0';
        return 0;
    }
    return SafeCopy(dst + used, size - used, src);
}

int SafeFormatV(char* dst, size_t size, const char* format, va_list args)
{
    if (!dst || size == 0)
        return 0;
    int n = vsnprintf(dst, size, format ? format : "", args);
    if (n < 0) {
        dst[0] = '\0';
        return 0;
    }
    dst[size - 1] = '\0';
    return static_cast<size_t>(n) < size ? 1 : 0;
}

int SafeFormat(char* dst, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int fit = SafeFormatV(dst, size, format, args);
    va_end(args);
    return fit;
}
