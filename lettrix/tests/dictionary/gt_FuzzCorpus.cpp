#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../../tools/fuzz/LexReaderFuzz.h"

// Replays the saved corpus of the .lex reader's fuzz target: every input the
// fuzzer kept loads and answers without crashing or hanging.
TEST(FuzzCorpus, LexReaderReplays) {
  namespace fs = std::filesystem;
  const fs::path corpus = fs::path(TEST_DATA_DIR) / "../../../../tools/fuzz/corpus/lex_reader";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  const fs::path scratch = fs::temp_directory_path() / "lettrix-fuzz-replay.lex";
  std::size_t inputs = 0;
  for (const auto &entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::ofstream(scratch, std::ios::binary | std::ios::trunc)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    LexReaderFuzz::RunOnce(scratch.string(), data);
    ++inputs;
  }
  fs::remove(scratch);
  EXPECT_GT(inputs, 10u);
}
