#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command side of the DICT protocol (RFC 2229) and the reading of the
// quoted words that status lines and text lines carry. Plain functions: the
// client that owns the socket only moves these bytes.
namespace DictProtocol {

// RFC 2229 section 2.2: a command line, CR LF included, holds at most 1024
// octets; a server may refuse or cut a longer one.
inline constexpr std::size_t kMaxCommandLine = 1024;

inline constexpr std::string_view kClientName = "Vocalink";

// A word as a command parameter (RFC 2229 section 2.2): an atom as it is; an
// empty word, or one with blanks, quotes or backslashes, in double quotes
// with a backslash before every quote and backslash. Control characters
// (a line break would end the command and start another) become blanks.
std::string quoteWord(std::string_view word);

// The command lines, CR LF included.
std::string clientCommand(std::string_view clientText);
std::string defineCommand(std::string_view database, std::string_view word);
std::string matchCommand(std::string_view database, std::string_view strategy,
                         std::string_view word);
std::string showDatabasesCommand();
std::string quitCommand();

// The words of a line: atoms split at blanks, and strings in double or single
// quotes in which a backslash takes the next character as it is. Nothing when
// a quote is not closed.
std::optional<std::vector<std::string>> splitWords(std::string_view line);

// The msg-id of a 220 banner's text: its last "<...>" (RFC 2229 section 3.1),
// brackets included; empty when there is none.
std::string bannerMessageId(std::string_view bannerText);

// Whether a 220 banner's text names Debian's (and dict.org's) server,
// "dictd 1.x". That server sends the stored lines of an entry as they are,
// without doubling a leading dot, so "... ago" in a FreeDict entry arrives as
// it is and must be kept so.
bool bannerNamesDictd(std::string_view bannerText);

} // namespace DictProtocol
