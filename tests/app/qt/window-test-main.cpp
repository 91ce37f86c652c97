// The window tests run inside the program's own application object, so the
// error display under test is the real one.
#include <gtest/gtest.h>

#include "Application.h"

int main(int argc, char** argv) {
    // Headless on the test's two screens unless told otherwise; CTest lists
    // the cases before any test's environment applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", MORVANE_TEST_PLATFORM);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
