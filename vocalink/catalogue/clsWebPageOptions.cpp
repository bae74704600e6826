#include "catalogue/clsWebPageOptions.h"

#include <algorithm>
#include <type_traits>

#include "catalogue/clsCategory.h"

// The records are aggregates with value semantics: the catalogue copies them
// freely and the window keeps a pointer to one for the whole run.
static_assert(std::is_copy_constructible_v<clsWebPageOptions>);
static_assert(std::is_copy_constructible_v<clsCategory>);

bool HasLookupAddress(const clsWebPageOptions &record) {
  return std::any_of(record.WebPage.begin(), record.WebPage.end(),
                     [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}
