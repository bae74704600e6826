/*
 * Runs one DICT request as a state machine that never touches a socket. receive feeds bytes to
 * m_parser, pulls each complete reply and hands it to onReply, which moves m_phase from Banner
 * through Client to Define/DefineBody then MatchPrefix/MatchLev, or to ShowDb, and returns the
 * bytes to send. The banner reply triggers CLIENT plus every request command in one write, so each
 * later reply is matched to a command only by its order. The parser's body limit is shared state:
 * m_textLeft while definitions are read, kMatchListBytes while match lists are read. fail, refuse
 * and finish set a final state, after which receive and closed return an empty Step.
 */
#include "dictclient/DictSession.h"

#include <algorithm>

#include "dictclient/DictProtocol.h"

namespace {

// A list of the suggestions the budget keeps is a small fraction of this.
constexpr std::size_t kMatchListBytes = std::size_t{1024} * 1024;

// Trims only space characters, not tabs or line ends: "  hace " becomes "hace". askPadded compares
// headword and word through this.
std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// Rebuilds a reply's status line for failure texts: code 550 with text "invalid database" gives
// "550 invalid database", and an empty text leaves just "550".
std::string statusLine(const DictReply &reply) {
  std::string line = std::to_string(reply.code);
  if (!reply.text.empty())
    line += " " + reply.text;
  return line;
}

// Calls f for every line of a text block (without its "\n").
template <typename F> void forEachLine(std::string_view body, F f) {
  // "a\n\nb\n" calls f("a"), f("") and f("b"): an inner empty line is passed on, but a final "\n"
  // yields no empty last line because the body is then empty.
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    f(body.substr(0, end));
    if (end == std::string_view::npos)
      break;
    body.remove_prefix(end + 1);
  }
}

} // namespace

DictSession::DictSession(Request request, std::string database, std::string word,
                         std::size_t maxBytes)
    : m_request(request), m_database(std::move(database)), m_word(std::move(word)),
      m_maxBytes(maxBytes), m_parser(maxBytes) {
  // Definition bodies, and everything read before them, are held to the remaining text budget,
  // which starts at DictAnswerBudget::kTextBytes.
  m_parser.setBodyLimit(m_textLeft);
}

// Builds the same commands as requestCommands; for a Lookup the longest of DEFINE and the two
// MATCH lines decides. The final return covers only values outside Request.
std::size_t DictSession::longestCommand() const {
  switch (m_request) {
  case Request::Lookup:
    return std::max({DictProtocol::defineCommand(m_database, m_word).size(),
                     DictProtocol::matchCommand(m_database, "prefix", m_word).size(),
                     DictProtocol::matchCommand(m_database, "lev", m_word).size()});
  case Request::Databases: return DictProtocol::showDatabasesCommand().size();
  }
  return 0;
}

DictSession::Step DictSession::receive(std::string_view bytes) {
  if (m_state != State::Running)
    return {};
  // One read can hold several pipelined replies, so the loop drains every complete one before
  // asking for more bytes.
  m_parser.feed(bytes);
  Step step;
  for (;;) {
    DictReply reply;
    switch (m_parser.next(reply)) {
    case DictResponseParser::Result::NeedMore: return step;
    case DictResponseParser::Result::Malformed: return fail(m_parser.error());
    case DictResponseParser::Result::TooLarge:
      // Integer division truncates: a limit of 1572864 reads "1 MiB", while 1000000, under
      // 1048576, reads "1000000 bytes".
      return fail(m_maxBytes >= 1048576
                      ? "The answer is larger than " + std::to_string(m_maxBytes / 1048576) + " MiB"
                      : "The answer is larger than " + std::to_string(m_maxBytes) + " bytes");
    case DictResponseParser::Result::Reply: break;
    }
    // Bytes to send from successive replies are appended in order; state and failure come from the
    // latest reply, and the loop stops once it is no longer Running.
    Step next = onReply(reply);
    step.send += next.send;
    step.state = next.state;
    step.failure = std::move(next.failure);
    if (step.state != State::Running)
      return step;
  }
}

DictSession::Step DictSession::closed() {
  if (m_state != State::Running)
    return {};
  // Zero bytes received means not even part of a banner came; a partial banner falls through to
  // the general mid-answer failure.
  if (m_phase == Phase::Banner && m_parser.received() == 0)
    return fail("The server closed the connection without answering");
  // The suggestions are whole; only the entry of a blank-padded one is missing.
  if (m_paddedAsked)
    return finish();
  // The definitions are whole; only the suggestions are missing.
  if ((m_phase == Phase::MatchPrefix || m_phase == Phase::MatchLev) &&
      !m_answer.definitions.empty()) {
    m_answer.suggestionsMissing = true;
    return finish();
  }
  return fail("The server closed the connection in the middle of the answer");
}

// Setting m_state here is what makes later receive and closed calls return an empty Step.
DictSession::Step DictSession::fail(std::string why) {
  m_state = State::Failed;
  Step step;
  step.state = State::Failed;
  step.failure = std::move(why);
  return step;
}

DictSession::Step DictSession::refuse(const DictReply &reply) {
  return fail(statusLine(reply));
}

// The Step carries QUIT for the owner to send; the answer itself stays in m_answer or m_databases.
DictSession::Step DictSession::finish() {
  m_state = State::Done;
  Step step;
  step.state = State::Done;
  step.send = DictProtocol::quitCommand();
  return step;
}

std::string DictSession::requestCommands() const {
  switch (m_request) {
  case Request::Lookup:
    return DictProtocol::defineCommand(m_database, m_word) +
           DictProtocol::matchCommand(m_database, "prefix", m_word) +
           DictProtocol::matchCommand(m_database, "lev", m_word);
  case Request::Databases: return DictProtocol::showDatabasesCommand();
  }
  return {};
}

// The next reply belongs to DEFINE or SHOW DB, the first command sent after CLIENT.
DictSession::Step DictSession::afterClient() {
  switch (m_request) {
  case Request::Lookup: m_phase = Phase::Define; break;
  case Request::Databases: m_phase = Phase::ShowDb; break;
  }
  return {};
}

// Each line must hold at least a database and a headword. Lines past kSuggestions are dropped
// unparsed and mark the answer cut; after a bad line nothing more is kept, and false makes the
// whole request fail.
bool DictSession::takeMatches(const DictReply &reply, std::vector<DictMatch> &into) {
  bool good = true;
  if (reply.bodyCut)
    m_answer.cut = true;
  forEachLine(reply.body, [&](std::string_view line) {
    if (into.size() >= DictAnswerBudget::kSuggestions) {
      m_answer.cut = true;
      return;
    }
    const auto words = DictProtocol::splitWords(line);
    if (!words || words->size() < 2) {
      good = false;
      return;
    }
    if (good)
      into.push_back({(*words)[0], (*words)[1]});
  });
  return good;
}

// Checks prefix suggestions before lev ones and takes the first headword that differs from the
// word only by surrounding spaces, e.g. "hace " for "hace", if its DEFINE fits kMaxCommandLine.
// The body limit goes back from kMatchListBytes to m_textLeft, and m_paddedAsked makes the next
// 552 or 250 finish rather than restart the MATCH phases.
DictSession::Step DictSession::askPadded() {
  if (!m_answer.definitions.empty())
    return finish();
  for (const std::vector<DictMatch> *matches : {&m_answer.prefixMatches, &m_answer.levMatches})
    for (const DictMatch &match : *matches)
      if (match.headword != m_word &&
          withoutBlanksAround(match.headword) == withoutBlanksAround(m_word) &&
          DictProtocol::defineCommand(m_database, match.headword).size() <=
              DictProtocol::kMaxCommandLine) {
        m_paddedAsked = true;
        m_phase = Phase::Define;
        m_parser.setBodyLimit(m_textLeft);
        return {DictProtocol::defineCommand(m_database, match.headword), State::Running, {}};
      }
  return finish();
}

DictSession::Step DictSession::onReply(const DictReply &reply) {
  // Whatever was asked, these end the conversation (RFC 2229 section 3.1).
  if (reply.code == 420 || reply.code == 421 || reply.code == 530)
    return refuse(reply);

  // Every other code is judged by the phase, i.e. by which command the reply answers.
  switch (m_phase) {
  case Phase::Banner:
    if (reply.code != 220)
      return refuse(reply);
    m_messageId = DictProtocol::bannerMessageId(reply.text);
    // The parser's dot-stuffing handling is turned off when bannerNamesDictd reports that the
    // banner names dictd.
    m_parser.setDotStuffed(!DictProtocol::bannerNamesDictd(reply.text));
    m_phase = Phase::Client;
    // The commands go out together, and the replies are taken in their
    // order: a server answers the lines it reads one after the other, and
    // waiting for each reply would cost a round trip (and the delayed
    // acknowledgement of every reply that comes in pieces) per command.
    return {DictProtocol::clientCommand(DictProtocol::kClientName) + requestCommands(),
            State::Running,
            {}};

  case Phase::Client:
    // CLIENT only informs the server; one that does not know it (500, 502)
    // still answers the lookup.
    if (reply.code != 250 && reply.code != 500 && reply.code != 502)
      return refuse(reply);
    return afterClient();

  case Phase::Define:
    // 552 means the word has no entry: the next reply answers MATCH "prefix". After the padded
    // DEFINE it ends the request instead.
    if (reply.code == 552) {
      if (m_paddedAsked)
        return finish();
      m_phase = Phase::MatchPrefix;
      m_parser.setBodyLimit(kMatchListBytes);
      return {};
    }
    // 150 opens the definitions; each 151 that follows carries one entry, and a 250 closes them.
    if (reply.code != 150)
      return refuse(reply);
    m_phase = Phase::DefineBody;
    return {};

  case Phase::DefineBody:
    if (reply.code == 151) {
      // The 151 text is headword, database and an optional database title.
      const auto words = DictProtocol::splitWords(reply.text);
      if (!words || words->size() < 2)
        return fail("The DICT server sent an invalid definition line: " + statusLine(reply));
      DictDefinition definition;
      definition.headword = (*words)[0];
      definition.database = (*words)[1];
      if (words->size() > 2)
        definition.databaseTitle = (*words)[2];
      if (reply.bodyCut)
        m_answer.cut = true;
      // Entries past kEntries, and ones whose body was cut to nothing, are dropped but mark the
      // answer cut.
      if (m_answer.definitions.size() >= DictAnswerBudget::kEntries ||
          (reply.body.empty() && reply.bodyCut)) {
        m_answer.cut = true;
        return {};
      }
      definition.text = reply.body;
      // Charges the text against the budget, clamped at zero: with 2097152 bytes left, a
      // 30000-byte entry leaves 2067152, and the next body is limited to that.
      m_textLeft -= std::min(m_textLeft, definition.text.size());
      m_parser.setBodyLimit(m_textLeft);
      m_answer.definitions.push_back(std::move(definition));
      return {};
    }
    if (reply.code != 250)
      return refuse(reply);
    if (m_paddedAsked)
      return finish();
    m_phase = Phase::MatchPrefix;
    // Suggestion lists are not charged against the text budget; they get their own fixed limit.
    m_parser.setBodyLimit(kMatchListBytes);
    return {};

  case Phase::MatchPrefix:
  case Phase::MatchLev: {
    const bool prefix = m_phase == Phase::MatchPrefix;
    // A 152 carries the list body; the 250 (or 552 for no matches) that follows moves the phase
    // on.
    if (reply.code == 152) {
      if (!takeMatches(reply, prefix ? m_answer.prefixMatches : m_answer.levMatches))
        return fail("The DICT server sent an invalid match list");
      return {}; // the 250 that ends the list comes next
    }
    if (reply.code != 250 && reply.code != 552)
      return refuse(reply);
    // After the lev reply the exchange either ends or sends the padded DEFINE.
    if (!prefix)
      return askPadded();
    m_phase = Phase::MatchLev;
    return {};
  }

  case Phase::ShowDb:
    if (reply.code == 110) {
      bool good = true;
      // Each line is a database name with an optional description; a single bad line fails the
      // whole list.
      forEachLine(reply.body, [&](std::string_view line) {
        const auto words = DictProtocol::splitWords(line);
        if (!words || words->empty()) {
          good = false;
          return;
        }
        if (good)
          m_databases.push_back({(*words)[0], words->size() > 1 ? (*words)[1] : std::string()});
      });
      if (!good)
        return fail("The DICT server sent an invalid database list");
      return {};
    }
    // 554: no databases present.
    if (reply.code != 250 && reply.code != 554)
      return refuse(reply);
    return finish();
  }
  // Reached only for values outside Phase.
  return {};
}
