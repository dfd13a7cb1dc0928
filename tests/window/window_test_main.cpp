// Test entry for the window tests: one application object, so titles, the error box and the
// dispatch of escaped errors are the program's own. Listing the tests needs no application.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<TApplication> application;
    if (!::testing::GTEST_FLAG(list_tests)) {
        application = std::make_unique<TApplication>(argc, argv);
        application->Initialize();
    }
    return RUN_ALL_TESTS();
}
