#pragma once
// The one bounded copy and the one bounded format helper that every string write in the
// program goes through. Each takes the size of the destination buffer, always terminates it,
// and cuts what does not fit instead of writing past the end.
#include <cstdarg>
#include <cstddef>

// Copies src into dst (size bytes in all). Returns 1 when it fit, 0 when it was cut.
int SafeCopy(char* dst, size_t size, const char* src);
// Copies at most count characters of src into dst.
int SafeCopyN(char* dst, size_t size, const char* src, size_t count);
// Appends src to the string in dst. Returns 1 when it fit, 0 when it was cut.
int SafeAppend(char* dst, size_t size, const char* src);
// printf into dst. Returns 1 when it fit, 0 when it was cut.
int SafeFormat(char* dst, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int SafeFormatV(char* dst, size_t size, const char* format, va_list args);

template <size_t N> inline int SafeCopy(char (&dst)[N], const char* src) { return SafeCopy(dst, N, src); }
template <size_t N> inline int SafeAppend(char (&dst)[N], const char* src) { return SafeAppend(dst, N, src); }
