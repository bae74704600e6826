#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

// Replays a fuzz target's saved corpus: every input the fuzzer kept goes
// through the same round as in the fuzzer, which must end without a crash or
// a broken invariant (the rounds trap on one).
namespace FuzzCorpusReplay {

inline std::size_t Replay(const std::string &target,
                          const std::function<void(std::string_view)> &runOnce) {
  namespace fs = std::filesystem;
  const fs::path corpus = fs::path(FUZZ_CORPUS_DIR) / target;
  EXPECT_TRUE(fs::is_directory(corpus)) << corpus;
  std::size_t inputs = 0;
  for (const auto &entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    SCOPED_TRACE(entry.path().string());
    runOnce(bytes.str());
    ++inputs;
  }
  return inputs;
}

} // namespace FuzzCorpusReplay
