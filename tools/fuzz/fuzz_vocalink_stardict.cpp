// libFuzzer target; how to build and run it: tools/fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VocalinkStarDictFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  VocalinkStarDictFuzz::RunOnce(std::string_view(reinterpret_cast<const char *>(data), size));
  return 0;
}
