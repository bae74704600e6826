// libFuzzer target for the word-tier reader of the computer opponent:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPROJECT_FUZZ=ON
//   ninja -C build-fuzz fuzz_word_tiers
//   build-fuzz/bin/fuzz_word_tiers tools/fuzz/corpus/word_tiers -max_len=4096
#include <cstdint>
#include <string_view>

#include "WordTiersFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  WordTiersFuzz::RunOnce(std::string_view(reinterpret_cast<const char *>(data), size));
  return 0;
}
