/*
 * Checks that the string helpers cut text to the given size, always leave a terminator in these
 * cases and return 1 only when the whole text fitted.
 */
#include <gtest/gtest.h>

#include "support/safe_string.h"

#include <cstring>

TEST(SafeString, CopyCutsAndTerminates)
{
    struct Row { const char* src; size_t size; const char* want; int fit; };
    // size counts the terminator: 8 bytes hold "abcdefg" whole but cut "abcdefgh". A null source
    // counts as empty text that fits.
    const Row rows[] = {
        {"abc", 8, "abc", 1},
        {"abcdefgh", 8, "abcdefg", 0},
        {"abcdefg", 8, "abcdefg", 1},
        {"", 1, "", 1},
        {"x", 1, "", 0},
        {nullptr, 4, "", 1},
    };
    for (const Row& r : rows) {
        char buf[16];
        // The filler makes a write past the given size visible, since the byte at buf[size] must
        // still be Z.
        memset(buf, 'Z', sizeof(buf));
        EXPECT_EQ(r.fit, SafeCopy(buf, r.size, r.src)) << r.size;
        EXPECT_STREQ(r.want, buf);
        EXPECT_EQ('Z', buf[r.size]) << "wrote past the buffer";
    }
}

TEST(SafeString, AppendAndFormatNeverOverrun)
{
    char buf[8] = "abc";
    EXPECT_EQ(1, SafeAppend(buf, sizeof(buf), "de"));
    EXPECT_STREQ("abcde", buf);
    // Five characters are already there and one byte goes to the terminator, so of "fghij" only
    // "fg" fits.
    EXPECT_EQ(0, SafeAppend(buf, sizeof(buf), "fghij"));
    EXPECT_STREQ("abcdefg", buf);

    char out[6];
    EXPECT_EQ(1, SafeFormat(out, sizeof(out), "%d-%d", 1, 2));
    EXPECT_STREQ("1-2", out);
    EXPECT_EQ(0, SafeFormat(out, sizeof(out), "%s", "toolongtext"));
    EXPECT_STREQ("toolo", out);

    char n[4];
    EXPECT_EQ(1, SafeCopyN(n, sizeof(n), "abcdef", 2));
    EXPECT_STREQ("ab", n);
    // Five characters are asked for but 4 bytes hold three and the terminator, so the result is 0.
    EXPECT_EQ(0, SafeCopyN(n, sizeof(n), "abcdef", 5));
    EXPECT_STREQ("abc", n);
}
