#include "BeaconReplyFuzz.h"
#include "FuzzCorpusReplay.h"
#include "WireFrameFuzz.h"

TEST(FuzzCorpus, WireFramesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("wire_frames", WireFrameFuzz::RunOnce), 5u);
}

TEST(FuzzCorpus, BeaconRepliesReplay) {
  EXPECT_GT(FuzzCorpusReplay::Replay("beacon_reply", BeaconReplyFuzz::RunOnce), 5u);
}
