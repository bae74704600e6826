/*
 * Replays each fuzz target's saved corpus through the same RunOnce round its libFuzzer target
 * runs, so an input that makes a round trap or abort fails the run. Each test also requires the
 * number Replay returns to exceed a floor, so a missing corpus cannot pass silently.
 */
#include <filesystem>
#include <fstream>

#include "BeaconReplyFuzz.h"
#include "FuzzCorpusReplay.h"
#include "HostFrameFuzz.h"
#include "LexReaderFuzz.h"
#include "WireFrameFuzz.h"
#include "WordTiersFuzz.h"

TEST(FuzzCorpus, WireFramesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("wire_frames", WireFrameFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, HostFramesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("host_frames", HostFrameFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, BeaconRepliesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("beacon_reply", BeaconReplyFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, WordTiersReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("word_tiers", WordTiersFuzz::RunOnce), 10u);
}

// The reader works on a file: each input is written to one scratch file first.
TEST(FuzzCorpus, LexReaderReplays) {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / "lettrix-fuzz-replay.lex";
  // One scratch path is truncated and rewritten for each input, because RunOnce loads the file by
  // path and also reads the same bytes directly.
  const std::size_t inputs = FuzzCorpusReplay::Replay("lex_reader", [&](std::string_view bytes) {
    std::ofstream(scratch, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    LexReaderFuzz::RunOnce(scratch.string(), bytes);
  });
  std::filesystem::remove(scratch);
  EXPECT_GT(inputs, 10u);
}
