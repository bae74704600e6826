#pragma once

#include <string>
#include <string_view>

#include "lookup/RtfDocument.h"
#include "processing/RtfConversion.h"

// One round of the RTF functions over arbitrary bytes: the panes' reader, the
// writer over what it read (and the reader again over that), the plain text
// of the page conversion and a slice of it. Shared by the libFuzzer target and
// the corpus replay test.
namespace VocalinkRtfFuzz {

inline void RunOnce(std::string_view bytes) {
  const Rtf::Document document = Rtf::Read(bytes);
  const std::string written = Rtf::Write(document, "Arial", 20);
  (void)Rtf::Read(written);
  (void)RtfToPlainText(bytes);
  if (!bytes.empty()) {
    const std::size_t start = 1 + static_cast<unsigned char>(bytes[0]) % bytes.size();
    (void)RtfSlice(bytes, start, bytes.size() - start + 1);
    (void)RtfSlice(bytes, 1, start);
  }
}

} // namespace VocalinkRtfFuzz
