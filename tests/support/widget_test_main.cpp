// Test entry for every widget test: one application object for the whole run, so titles, the
// error box and the dispatch of escaped errors are the program's own. Listing the tests (as test
// discovery does at build time) needs no application, so none is made then.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<TApplication> application;
  if (!::testing::GTEST_FLAG(list_tests)) {
    application = std::make_unique<TApplication>(argc, argv);
    application->Initialize();
  }
  return RUN_ALL_TESTS();
}
