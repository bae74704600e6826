#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/CommandLine.h"

// One round of the command line and the instance hand-over over arbitrary
// bytes: the bytes as a command line (parsed, turned into hand-over keys,
// encoded and decoded again, which must give the same keys) and as a
// hand-over message received from another process (decoded, and what was
// accepted must encode and decode to itself). Shared by the libFuzzer target
// and the corpus replay test.
namespace VocalinkCommandLineFuzz {

inline void Expect(bool held) {
  if (!held)
    __builtin_trap();
}

inline void RunOnce(std::string_view bytes) {
  using namespace VocalinkCommandLine;
  const StartRequest request = Parse(bytes);
  const std::vector<HandOverKey> keys = HandOverKeys(request);
  bool plain = keys.size() <= MaxHandOverKeys;
  for (const HandOverKey &key : keys)
    if (key.Kind == HandOverKeyKind::Character && (key.Character < 0x20 || key.Character == 0x7F))
      plain = false; // control characters are never handed over
  std::vector<HandOverKey> decoded;
  if (plain) {
    Expect(DecodeHandOver(EncodeHandOver(keys), decoded));
    Expect(decoded == keys);
  }

  std::vector<HandOverKey> received;
  if (DecodeHandOver(bytes, received)) {
    std::vector<HandOverKey> again;
    Expect(DecodeHandOver(EncodeHandOver(received), again));
    Expect(again == received);
  }
  (void)SplitTokens(bytes);
  (void)SwitchNumber(bytes);
}

} // namespace VocalinkCommandLineFuzz
