/*
 * Resolves a relative reference against a base address following RFC 3986 section 5. Both strings
 * are split into scheme, authority, path, query and fragment, and the target's components are
 * chosen from reference or base. The target's path is merged with the base path where needed and
 * cleared of dot segments, then all components are joined again. Characters are copied unchanged,
 * never decoded or encoded.
 */
#include "http/CWinInet_URL.h"

#include <optional>
#include <vector>

namespace {

// The five components of RFC 3986 section 3; an absent component differs
// from an empty one ("http://h?" has an empty query).
struct UriParts {
  // Held without the ":"; present only when a run of letters, digits, "+", "-" or "." that starts
  // with a letter is followed by ":".
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

bool isSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first)
    return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The parse of RFC 3986 appendix B.
UriParts split(std::string_view s) {
  UriParts u;
  std::size_t i = 0;
  // A string like "a/b:c" gets no scheme, because "/" ends the scan before the ":".
  while (i < s.size() && isSchemeChar(s[i], i == 0))
    ++i;
  if (i > 0 && i < s.size() && s[i] == ':') {
    u.scheme = std::string(s.substr(0, i));
    s.remove_prefix(i + 1);
  }
  if (s.substr(0, 2) == "//") {
    s.remove_prefix(2);
    const std::size_t end = s.find_first_of("/?#");
    u.authority = std::string(s.substr(0, end));
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  }
  // The fragment is cut first, so a "?" after "#" stays in the fragment.
  if (const std::size_t hash = s.find('#'); hash != std::string_view::npos) {
    u.fragment = std::string(s.substr(hash + 1));
    s = s.substr(0, hash);
  }
  if (const std::size_t q = s.find('?'); q != std::string_view::npos) {
    u.query = std::string(s.substr(q + 1));
    s = s.substr(0, q);
  }
  u.path = std::string(s);
  return u;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    // Traced on "/a/b/c/./../../g": "/a", "/b" and "/c" are copied, "/./" leaves "/../../g", each
    // "/../" removes the last copied segment, and the result is "/a/g".
    if (in.substr(0, 3) == "../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == "./") {
      in.remove_prefix(2);
    } else if (in.substr(0, 3) == "/./") {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.substr(0, 4) == "/../" || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      const std::size_t slash = out.rfind('/');
      // Erasing from the last "/" removes one output segment; with no "/" the whole output goes.
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // Copies one segment with its leading "/", up to but not including the next "/".
      const std::size_t next = in.find('/', 1);
      out.append(in.substr(0, next));
      in = next == std::string_view::npos ? std::string_view{} : in.substr(next);
    }
  }
  return out;
}

// RFC 3986 section 5.2.3.
std::string merge(const UriParts &base, std::string_view refPath) {
  if (base.authority && base.path.empty())
    return "/" + std::string(refPath);
  const std::size_t slash = base.path.rfind('/');
  if (slash == std::string::npos)
    return std::string(refPath);
  return base.path.substr(0, slash + 1) + std::string(refPath);
}

// RFC 3986 section 5.3.
std::string recompose(const UriParts &u) {
  std::string out;
  if (u.scheme)
    out += *u.scheme + ":";
  if (u.authority)
    out += "//" + *u.authority;
  out += u.path;
  if (u.query)
    out += "?" + *u.query;
  if (u.fragment)
    out += "#" + *u.fragment;
  return out;
}

} // namespace

std::string CWinInet_URL::CombineUrl(std::string_view strBaseUrl, std::string_view strRelativeUrl,
                                     std::uint32_t Style) {
  (void)Style;
  if (strBaseUrl.empty() || strRelativeUrl.empty())
    return {};
  const UriParts base = split(strBaseUrl);
  const UriParts ref = split(strRelativeUrl);
  UriParts t;
  // RFC 3986 section 5.2.2, strict: a reference with a scheme is absolute.
  if (ref.scheme) {
    t.scheme = ref.scheme;
    t.authority = ref.authority;
    t.path = removeDotSegments(ref.path);
    t.query = ref.query;
  } else {
    if (ref.authority) {
      t.authority = ref.authority;
      t.path = removeDotSegments(ref.path);
      t.query = ref.query;
    } else {
      if (ref.path.empty()) {
        t.path = base.path;
        t.query = ref.query ? ref.query : base.query;
      } else {
        // An absolute reference path replaces the base path; a relative one is merged with it
        // first.
        if (ref.path.front() == '/')
          t.path = removeDotSegments(ref.path);
        else
          t.path = removeDotSegments(merge(base, ref.path));
        t.query = ref.query;
      }
      t.authority = base.authority;
    }
    t.scheme = base.scheme;
  }
  // The fragment always comes from the reference, never from the base.
  t.fragment = ref.fragment;
  std::string result = recompose(t);
  // The length limit applies to the joined result, not to the inputs.
  if (result.size() > kMaxUrl)
    return {};
  return result;
}
