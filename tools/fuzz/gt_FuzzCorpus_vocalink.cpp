/*
 * Replays the saved corpus of each target (HTTP responses, DICT replies, pages, RTF, user
 * catalogues, command lines, dictd and StarDict files) through that target's own RunOnce, so an
 * input that breaks one of its invariants fails the test. Each test needs the number Replay
 * returns to exceed 5, so an empty corpus folder fails.
 */
#include "FuzzCorpusReplay.h"
#include "VocalinkCatalogueFuzz.h"
#include "VocalinkCommandLineFuzz.h"
#include "VocalinkDictProtocolFuzz.h"
#include "VocalinkDictdFuzz.h"
#include "VocalinkHttpFuzz.h"
#include "VocalinkPageFuzz.h"
#include "VocalinkRtfFuzz.h"
#include "VocalinkStarDictFuzz.h"

TEST(FuzzCorpus, HttpResponsesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_http", VocalinkHttpFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, DictProtocolRepliesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_dict_protocol", VocalinkDictProtocolFuzz::RunOnce),
            5u);
}

TEST(FuzzCorpus, PagesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_page", VocalinkPageFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, RtfReplays) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_rtf", VocalinkRtfFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, UserCataloguesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_catalogue", VocalinkCatalogueFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, CommandLinesAndHandOversReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_command_line", VocalinkCommandLineFuzz::RunOnce),
            5u);
}

// No scratch file is passed here: the dictd and StarDict rounds write their parts into a temporary
// folder made once per process.
TEST(FuzzCorpus, DictdDictionariesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_dictd", VocalinkDictdFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, StarDictDictionariesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("vocalink_stardict", VocalinkStarDictFuzz::RunOnce), 5u);
}
