#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictclient/DictAddress.h"
#include "dictclient/DictProtocol.h"
#include "dictclient/DictResponseParser.h"
#include "dictclient/DictSession.h"

// One round of the DICT client's reading over arbitrary bytes, as a server
// (or a proxy's tunnel) could send them: the reply parser fed the bytes whole
// and in two parts split where the first byte says (a stream parser must give
// the same replies either way), a lookup and a database list driven by the
// bytes with a small size bound, and the bytes as an address and as a word
// to send. Shared by the libFuzzer target and the corpus replay test.
namespace VocalinkDictProtocolFuzz {

inline constexpr std::size_t kLimit = std::size_t{1} << 20;

inline void Expect(bool held) {
  if (!held)
    __builtin_trap();
}

struct Read {
  std::vector<DictReply> replies;
  DictResponseParser::Result last = DictResponseParser::Result::NeedMore;
};

inline Read ReadReplies(const std::vector<std::string_view> &pieces, bool stuffed) {
  DictResponseParser parser(kLimit);
  parser.setDotStuffed(stuffed);
  Read read;
  for (std::string_view piece : pieces) {
    parser.feed(piece);
    DictReply reply;
    while ((read.last = parser.next(reply)) == DictResponseParser::Result::Reply) {
      Expect(reply.code >= 100 && reply.code <= 599);
      Expect(reply.hasBody == DictResponseParser::codeHasBody(reply.code));
      read.replies.push_back(std::move(reply));
    }
  }
  return read;
}

inline bool SameReplies(const Read &a, const Read &b) {
  if (a.last != b.last || a.replies.size() != b.replies.size())
    return false;
  for (std::size_t i = 0; i < a.replies.size(); ++i)
    if (a.replies[i].code != b.replies[i].code || a.replies[i].text != b.replies[i].text ||
        a.replies[i].body != b.replies[i].body)
      return false;
  return true;
}

inline void RunOnce(std::string_view bytes) {
  if (bytes.empty())
    return;
  const bool stuffed = (static_cast<unsigned char>(bytes[0]) & 0x80) == 0;
  const std::string_view answer = bytes.substr(1);
  const std::size_t split =
      answer.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (answer.size() + 1);

  const Read whole = ReadReplies({answer}, stuffed);
  const Read parts = ReadReplies({answer.substr(0, split), answer.substr(split)}, stuffed);
  Expect(SameReplies(whole, parts));

  for (const DictSession::Request request :
       {DictSession::Request::Lookup, DictSession::Request::Databases}) {
    DictSession session(request, "wn", "house", kLimit);
    DictSession::Step step = session.receive(answer.substr(0, split));
    if (step.state == DictSession::State::Running)
      step = session.receive(answer.substr(split));
    if (step.state == DictSession::State::Running)
      step = session.closed();
    Expect(step.state != DictSession::State::Running);
    Expect(step.state == DictSession::State::Done || !step.failure.empty());
  }

  const ParsedDictAddress address = parseDictAddress(answer);
  Expect(address.address.has_value() == address.error.empty());
  if (address.address)
    Expect(
        parseDictAddress("dict://" + address.address->authority() + "/" + address.address->database)
            .address == address.address);

  // No word, however hostile, adds a line to a command.
  const std::string command = DictProtocol::defineCommand("wn", answer);
  Expect(command.find_first_of("\r\n") == command.size() - 2);
  // ...and the server reads back the word sent (control characters as blanks).
  std::string sent(answer);
  for (char &c : sent)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = ' ';
  const auto words = DictProtocol::splitWords(command.substr(7, command.size() - 9));
  Expect(words && words->size() == 2 && (*words)[1] == sent);
}

} // namespace VocalinkDictProtocolFuzz
