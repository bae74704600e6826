#include "catalogue/clsWebPageOptions.h"

#include <algorithm>
#include <string_view>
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

namespace {

std::string_view trimmedWebPage(const clsWebPageOptions &record) {
  std::string_view page = record.WebPage;
  while (!page.empty() && (page.front() == ' ' || page.front() == '\t'))
    page.remove_prefix(1);
  while (!page.empty() && (page.back() == ' ' || page.back() == '\t'))
    page.remove_suffix(1);
  return page;
}

constexpr std::string_view kLocalPrefix = "dictd:";
constexpr std::string_view kServerPrefix = "dict://";
// A StarDict dictionary is read offline like a dictd one; its database name
// keeps the prefix, which tells the offline reader its format.
constexpr std::string_view kStarDictPrefix = "stardict:";

} // namespace

DictionarySourceKind SourceKindOf(const clsWebPageOptions &record) {
  const std::string_view page = trimmedWebPage(record);
  if (page.starts_with(kLocalPrefix) || page.starts_with(kStarDictPrefix))
    return DictionarySourceKind::LocalDictd;
  if (page.starts_with(kServerPrefix))
    return DictionarySourceKind::DictServer;
  return DictionarySourceKind::Web;
}

std::string LocalDatabaseOf(const clsWebPageOptions &record) {
  const std::string_view page = trimmedWebPage(record);
  if (page.starts_with(kStarDictPrefix))
    return std::string(page);
  return page.starts_with(kLocalPrefix) ? std::string(page.substr(kLocalPrefix.size()))
                                        : std::string();
}

std::string ShownTitle(const clsWebPageOptions &record) {
  const std::size_t first = record.Title.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  return record.Title.substr(first, record.Title.find_last_not_of(" \t") - first + 1);
}
