#pragma once

#include <string>
#include <string_view>

#include "catalogue/Catalogue.h"
#include "resources/EmbeddedResources.h"
#include "settings/StringTable.h"

// One round of the catalogue reader over an arbitrary user catalogue file:
// the shipped catalogue with the file on top, every pattern compiled, as the
// lookup tool does at start. A faulty file is refused with a message; either
// way the shipped catalogue must still stand. Shared by the libFuzzer target
// and the corpus replay test.
namespace VocalinkCatalogueFuzz {

inline void RunOnce(std::string_view bytes) {
  const std::string userText(bytes);
  const CatalogueLoad load =
      BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), &userText, "catalogue.ini");
  if (!load.ShippedError.empty())
    __builtin_trap();
}

} // namespace VocalinkCatalogueFuzz
