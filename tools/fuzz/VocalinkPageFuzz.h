#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/CatalogueReader.h"
#include "lookup/RtfDocument.h"
#include "processing/PageConversion.h"
#include "processing/PageProcessing.h"
#include "processing/RtfConversion.h"
#include "resources/EmbeddedResources.h"

// One round of the page conversion and processing over arbitrary page bytes,
// with a real record of the shipped catalogue chosen by the first byte: the
// response handler runs as in the window, the panes' RTF reader reads what it
// produced, and for a page without Unicode escapes the RTF must show exactly
// the plain text (the property the alignment of the panes and the find
// command rely on). Shared by the libFuzzer target and the corpus replay test.
namespace VocalinkPageFuzz {

inline const std::vector<clsWebPageOptions> &ShippedRecords() {
  static const std::vector<clsWebPageOptions> records = [] {
    std::vector<clsWebPageOptions> built;
    const auto parsed = CatalogueReader::parse(ShippedCatalogueText());
    if (const auto *definitions = std::get_if<CatalogueReader::Definitions>(&parsed)) {
      CatalogueReader::GroupMap groups;
      CatalogueReader::addGroups(groups, *definitions);
      const auto result = CatalogueReader::build(*definitions, groups);
      if (const auto *records = std::get_if<std::vector<clsWebPageOptions>>(&result))
        built = *records;
    }
    if (built.empty())
      std::abort(); // the shipped catalogue always builds
    return built;
  }();
  return records;
}

// Whether an invariant held; the fuzzer treats a broken one as a finding.
inline void Expect(bool held) {
  if (!held)
    std::abort();
}

inline void RunOnce(std::string_view bytes) {
  if (bytes.empty())
    return;
  const auto &records = ShippedRecords();
  const clsWebPageOptions &record =
      records[static_cast<unsigned char>(bytes[0]) % records.size()];
  const std::string_view page = bytes.substr(1);

  const ConvertedPage converted = ConvertPage(page, record);
  if (converted.PageRtf.find("\\u") == std::string::npos)
    Expect(RtfToPlainText(converted.PageRtf) == converted.PageText);
  (void)Rtf::Read(converted.PageRtf);

  clsPageState state;
  const PageOutcome outcome = DocumentReceived(state, record, "casa", page);
  if (outcome.Definition.Kind == PaneKind::Rtf)
    (void)Rtf::Read(outcome.Definition.Text);
  if (outcome.Alternatives.Kind == PaneKind::Rtf)
    (void)Rtf::Read(outcome.Alternatives.Text);
  const std::size_t length = state.PageText.size();
  if (length > 0) {
    const std::size_t start = 1 + static_cast<unsigned char>(bytes[0]) % length;
    (void)RtfSlice(state.PageRtf, start, length - start + 1);
  }
}

} // namespace VocalinkPageFuzz
