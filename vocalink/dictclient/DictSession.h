#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictclient/DictResponseParser.h"
#include "dictd/DictEntry.h"

// A database a server offers, as SHOW DB lists it.
struct DictDatabase {
  std::string name;        // "wn"
  std::string description; // "WordNet (r) 3.0 (2006)"
  bool operator==(const DictDatabase &) const = default;
};

// The steps of one request over a DICT connection, fed with the server's
// bytes and answering with the bytes to send: after the banner, CLIENT and
// either DEFINE, MATCH "prefix" and MATCH "lev" for a word, or SHOW DB, all
// at once (their replies are read in order), and QUIT at the end. A server's
// refusal (550 no such database, 530 access denied, 420/421 unavailable, ...)
// ends the request with its status line; 552 is an empty answer, not a
// failure. What the answer keeps is held to DictAnswerBudget: the text past
// it is read and dropped, and the answer is marked cut. A server that closes
// the connection after a whole DEFINE answer but before its suggestions
// still gives its definitions, marked as lacking the suggestions. When the
// word has no entry but a suggestion is the word with blanks around it
// ("hace " for "hace"), that headword is defined too, as the local reader
// does. Plain C++, so the owner of the socket only moves bytes and every path
// can be tried without one.
class DictSession final {
public:
  enum class Request { Lookup, Databases };
  enum class State { Running, Done, Failed };

  struct Step {
    std::string send; // bytes to write now (the QUIT once Done)
    State state = State::Running;
    std::string failure; // why, when Failed
  };

  // A Lookup asks for word in database; Databases lists the server's
  // databases and ignores both.
  DictSession(Request request, std::string database, std::string word,
              std::size_t maxBytes = DictResponseParser::kDefaultMaxBytes);

  // Bytes from the server. After Done or Failed nothing more is read.
  Step receive(std::string_view bytes);
  // The server closed the connection: a failure unless the request was done.
  Step closed();

  Request request() const { return m_request; }
  State state() const { return m_state; }
  const DictAnswer &answer() const { return m_answer; }
  const std::vector<DictDatabase> &databases() const { return m_databases; }
  // The banner's msg-id (RFC 2229 section 3.1), kept for authentication.
  const std::string &messageId() const { return m_messageId; }
  // The longest command this request will send, to refuse a word that is
  // too long before connecting.
  std::size_t longestCommand() const;

private:
  enum class Phase { Banner, Client, Define, DefineBody, MatchPrefix, MatchLev, ShowDb };

  Step onReply(const DictReply &reply);
  std::string requestCommands() const;
  Step afterClient();
  Step fail(std::string why);
  Step refuse(const DictReply &reply);
  Step finish();
  bool takeMatches(const DictReply &reply, std::vector<DictMatch> &into);
  // After the suggestions: DEFINE for one that is the word with blanks
  // around it, when the word itself has no entry; else the end.
  Step askPadded();

  Request m_request;
  std::string m_database;
  std::string m_word;
  std::size_t m_maxBytes;
  DictResponseParser m_parser;
  Phase m_phase = Phase::Banner;
  State m_state = State::Running;
  DictAnswer m_answer;
  std::vector<DictDatabase> m_databases;
  std::string m_messageId;
  // The entry text the budget still lets through.
  std::size_t m_textLeft = DictAnswerBudget::kTextBytes;
  // A second DEFINE went out for a headword with blanks around the word.
  bool m_paddedAsked = false;
};
