// libFuzzer target for the .lex reader:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLETTRIX_FUZZ=ON
//   ninja -C build-fuzz fuzz_lex_reader
//   build-fuzz/bin/fuzz_lex_reader tools/fuzz/corpus/lex_reader -max_len=4096
#include <cstdint>
#include <string>
#include <unistd.h>

#include "LexReaderFuzz.h"

namespace {

// The reader works on a file; one scratch file per process is rewritten for
// every input.
const std::string &scratchPath() {
  static const std::string path = [] {
    std::string p = "/tmp/fuzz_lex_reader." + std::to_string(::getpid()) + ".lex";
    return p;
  }();
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  if (FILE *f = std::fopen(scratchPath().c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  LexReaderFuzz::RunOnce(scratchPath(), bytes);
  return 0;
}
