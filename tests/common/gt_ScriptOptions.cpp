/*
 * Tests ScriptOptions::handle, which reads a program's arguments and either answers them itself
 * (handled, with output, error text and exit code), names a program command, or returns a start
 * request with its settings for the program to act on. Each test runs handle over a table of cases
 * and compares every field of the result, with texts() supplying the same program name, version,
 * help and unknown-option message each time.
 */
#include "common/ScriptOptions.h"

#include <gtest/gtest.h>

namespace {

// The %1 in unknown is replaced by the offending option, dashes included.
ScriptOptions::Texts texts() {
  ScriptOptions::Texts t;
  t.program = "prog";
  t.version = "1.2.3";
  t.help = "HELP\n";
  t.unknown = "unknown option '%1'";
  return t;
}

TEST(ScriptOptions, FirstDoubleDashOptionDecides) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    bool handled;
    int exitCode;
    std::string out, err;
  };
  // Only words that start with "--" and have more after it are options; slash switches, one-dash
  // arguments, plain words and a bare "--" leave handled false, and the first real option answers
  // alone, so "--help --version" prints only the help.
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
  // The third argument lists the commands the program runs itself; a match comes back by name with
  // no output, and the word after it draws no complaint.
  const auto solve = ScriptOptions::handle({"--solve", "ABCDE"}, texts(), {"solve", "fetch"});
  EXPECT_TRUE(solve.handled);
  EXPECT_EQ(solve.command, "solve");
  EXPECT_TRUE(solve.out.empty() && solve.err.empty());

  // Names must match whole: "--solver" is not taken for "solve".
  const auto unknown = ScriptOptions::handle({"--solver"}, texts(), {"solve"});
  EXPECT_EQ(unknown.command, "");
  EXPECT_EQ(unknown.exitCode, 2);
}

// Each start option gives its name, whether it needs a value, the settings it accepts, a check of
// each setting's value and a reason for refusals, left empty here; the check only requires port to
// be digits.
std::vector<ScriptOptions::StartOption> networkStarts() {
  auto accepts = [](const std::string &setting, const std::string &value) {
    return setting != "port" || value.find_first_not_of("0123456789") == std::string::npos;
  };
  return {{"host", false, {"port", "nick"}, accepts, {}},
          {"join", true, {"port", "nick"}, accepts, {}}};
}

TEST(ScriptOptions, StartOptionsStartTheProgramWithARequest) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string option, value;
    std::map<std::string, std::string> settings;
  };
  const Case cases[] = {
      {"bare host", {"--host"}, "host", "", {}},
      {"host with settings",
       {"--host", "--port", "2400", "--nick", "Ann"},
       "host",
       "",
       {{"port", "2400"}, {"nick", "Ann"}}},
      {"settings first",
       {"--nick", "Bob", "--join", "10.0.0.2"},
       "join",
       "10.0.0.2",
       {{"nick", "Bob"}}},
      {"toolkit arguments before",
       {"-platform", "offscreen", "--join", "host.lan", "--port", "7"},
       "join",
       "host.lan",
       {{"port", "7"}}},
      {"nick with blanks", {"--host", "--nick", "Ann Lee"}, "host", "", {{"nick", "Ann Lee"}}},
  };
  for (const Case &c : cases) {
    // A start request leaves handled false so the program goes on to start; settings may come
    // before or after the start option, one-dash toolkit arguments are passed over, and a value
    // with blanks stays one argument.
    const auto o = ScriptOptions::handle(c.args, texts(), {"solve"}, networkStarts());
    EXPECT_FALSE(o.handled) << c.name;
    ASSERT_TRUE(o.start.has_value()) << c.name;
    EXPECT_EQ(o.start->option, c.option) << c.name;
    EXPECT_EQ(o.start->value, c.value) << c.name;
    EXPECT_EQ(o.start->settings, c.settings) << c.name;
    EXPECT_TRUE(o.out.empty() && o.err.empty()) << c.name;
  }
}

TEST(ScriptOptions, MistakesInStartOptionsEndBeforeAnythingStarts) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string err;
  };
  // A value that begins with "--" counts as missing; a setting with no start option, a second
  // start option and a stray word are all unexpected arguments, and every mistake exits with 2 and
  // no start request.
  const Case cases[] = {
      {"join without address", {"--join"}, "prog: option '--join' needs a value\n"},
      {"address is an option", {"--join", "--port", "5"}, "prog: option '--join' needs a value\n"},
      {"port without number", {"--host", "--port"}, "prog: option '--port' needs a value\n"},
      {"setting alone", {"--port", "2375"}, "prog: unexpected argument '--port'\n"},
      {"two start options", {"--host", "--join", "a"}, "prog: unexpected argument '--join'\n"},
      {"stray word", {"--host", "extra"}, "prog: unexpected argument 'extra'\n"},
      {"unknown option after", {"--host", "--frob"}, "prog: unknown option '--frob'\n"},
      {"refused value",
       {"--host", "--port", "12x"},
       "prog: invalid value '12x' for option '--port'\n"},
  };
  for (const Case &c : cases) {
    const auto o = ScriptOptions::handle(c.args, texts(), {}, networkStarts());
    EXPECT_TRUE(o.handled) << c.name;
    EXPECT_EQ(o.exitCode, 2) << c.name;
    EXPECT_FALSE(o.start.has_value()) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
  }
  // An option that says why it refuses a value gets its own message, in the
  // stored language; an empty reason falls back to the usual one.
  ScriptOptions::StartOption code{
      "code",
      true,
      {"port"},
      [](const std::string &, const std::string &value) { return value == "good"; },
      [](const std::string &setting, const std::string &value, const std::string &language) {
        // An empty reason makes handle fall back to the usual invalid-value message, as the check
        // with port shows further down.
        if (setting == "port")
          return std::string();
        return language == "es" ? "el código no sirve" : "the code is no good: " + value;
      }};
  ScriptOptions::Texts spanish = texts();
  spanish.language = "es";
  // The reason is called with the language from the texts, and its text follows "prog: --code
  // 'bad': ".
  EXPECT_EQ(ScriptOptions::handle({"--code", "bad"}, texts(), {}, {code}).err,
            "prog: --code 'bad': the code is no good: bad\n");
  EXPECT_EQ(ScriptOptions::handle({"--code", "bad"}, spanish, {}, {code}).err,
            "prog: --code 'bad': el código no sirve\n");
  EXPECT_EQ(ScriptOptions::handle({"--code", "good", "--port", "x"}, texts(), {}, {code}).err,
            "prog: invalid value 'x' for option '--port'\n");
  EXPECT_TRUE(ScriptOptions::handle({"--code", "good"}, texts(), {}, {code}).start.has_value());

  // Without start options the same words are unknown options, as before.
  EXPECT_EQ(ScriptOptions::handle({"--host"}, texts()).exitCode, 2);
  // An earlier answering option still decides.
  EXPECT_EQ(ScriptOptions::handle({"--version", "--host"}, texts(), {}, networkStarts()).out,
            "prog 1.2.3\n");
}

} // namespace
