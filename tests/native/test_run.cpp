// Start-up failure paths of run(): each ends the process with exit code 101.
#include <gtest/gtest.h>

#include "lib/run.hpp"

namespace belvaren {
namespace {

using ::testing::ExitedWithCode;

// Calls run() with small lambdas for the context builder and the runner and checks how it ends.
// The failure cases use EXPECT_EXIT, which runs the call in a child process and matches both its
// exit code and its stderr. The threadsafe style, set before each death test, re-executes the test
// binary for that child. The success case stays in the test process, since run() then returns 0.
class RunDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RunDeathTest, AFailedContextBuildEndsWithOneLineAndCode101) {
  auto failing = [](AssetTable) -> AppContext { throw std::runtime_error("here:1: a required value was an error: x"); };
  bool ran = false;
  auto runner = [&](Builder, AppContext) -> Status {
    ran = true;
    return ok_status();
  };
  // The closing \n$ ties the match to the end of stderr, so the thrown "here:1: ..." text must not
  // follow this line.
  EXPECT_EXIT(run(AssetTable{}, failing, runner), ExitedWithCode(101),
              "the generated application context failed during its creation\n$");
  EXPECT_FALSE(ran);
}

TEST_F(RunDeathTest, AThreadThatCannotStartEndsWithCode101) {
  auto runner = [](Builder, AppContext) -> Status { return ok_status(); };
  // 1 << 62 bytes is 4 EiB, more than can be mapped, so thread creation fails; the message still
  // says 8MiB.
  EXPECT_EXIT(run(AssetTable{}, build_app_context, runner, static_cast<std::size_t>(1) << 62), ExitedWithCode(101),
              "unable to create thread with 8MiB stack");
}

TEST_F(RunDeathTest, ARunErrorEndsWithCode101) {
  auto runner = [](Builder, AppContext) -> Status { return err("no display"); };
  EXPECT_EXIT(run(AssetTable{}, build_app_context, runner), ExitedWithCode(101),
              "running the application failed: no display");
}

TEST(Run, RegistersPluginsInOrderThenRunsWithTheBuiltContext) {
  std::vector<std::string> names;
  bool has_handler = false, has_setup = false;
  std::string title;
  auto runner = [&](Builder b, AppContext ctx) -> Status {
    for (auto& p : b.plugins()) names.emplace_back(p->name());
    has_handler = static_cast<bool>(b.handler());
    has_setup = static_cast<bool>(b.setup_hook());
    title = ctx.config.app.windows.at(0).title;
    return ok_status();
  };
  EXPECT_EQ(run(AssetTable{}, build_app_context, runner), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"opener", "http", "shell", "fs"}));
  EXPECT_TRUE(has_handler);
  EXPECT_TRUE(has_setup);
  EXPECT_EQ(title, "Belvaren Ziduv");
}

}  // namespace
}  // namespace belvaren
