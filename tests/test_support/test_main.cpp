#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

int main(int argc, char** argv)
{
    // Message boxes would wait for a click that never comes: tests run without error dialogs.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    OleInitialize(NULL);
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return rc;
}
