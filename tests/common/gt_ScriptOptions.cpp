#include "common/ScriptOptions.h"

#include <gtest/gtest.h>

namespace {

ScriptOptions::Texts texts() {
  return {"prog", "1.2.3", "HELP\n", "unknown option '%1'"};
}

TEST(ScriptOptions, FirstDoubleDashOptionDecides) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    bool handled;
    int exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {"no arguments", {}, false, 0, "", ""},
      {"designed switches pass through", {"/f1", "/t1", "house"}, false, 0, "", ""},
      {"single dash is not ours", {"-platform", "offscreen"}, false, 0, "", ""},
      {"bare double dash is not an option", {"--"}, false, 0, "", ""},
      {"version", {"--version"}, true, 0, "prog 1.2.3\n", ""},
      {"help after a word", {"casa", "--help"}, true, 0, "HELP\n", ""},
      {"first option wins", {"--help", "--version"}, true, 0, "HELP\n", ""},
      {"unknown option", {"--frobnicate"}, true, 2, "", "prog: unknown option '--frobnicate'\n"},
  };
  for (const Case &c : cases) {
    const auto o = ScriptOptions::handle(c.args, texts());
    EXPECT_EQ(o.handled, c.handled) << c.name;
    EXPECT_EQ(o.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
  }
}

TEST(ScriptOptions, ProgramCommandsComeBackByName) {
  const auto solve = ScriptOptions::handle({"--solve", "ABCDE"}, texts(), {"solve", "fetch"});
  EXPECT_TRUE(solve.handled);
  EXPECT_EQ(solve.command, "solve");
  EXPECT_TRUE(solve.out.empty() && solve.err.empty());

  const auto unknown = ScriptOptions::handle({"--solver"}, texts(), {"solve"});
  EXPECT_EQ(unknown.command, "");
  EXPECT_EQ(unknown.exitCode, 2);
}

} // namespace
