/*
 * Splits DICT server bytes into DictReply values as they arrive: feed() appends to m_buffer and
 * counts every byte against m_maxBytes; next() walks whole lines from m_pos, reading each as a
 * status line unless a body is open, when lines go into the pending body until a lone ".".
 * m_searchFrom spares rescanning searched bytes. TooLarge and Malformed empty the buffer and stay
 * until reset().
 */
#include "dictclient/DictResponseParser.h"

#include <algorithm>

DictResponseParser::DictResponseParser(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

// The dot stuffing and body limit are settings, so they survive; the count, buffer and errors
// start afresh.
void DictResponseParser::reset() {
  const bool stuffed = m_dotStuffed;
  const std::size_t bodyLimit = m_bodyLimit;
  *this = DictResponseParser(m_maxBytes);
  m_dotStuffed = stuffed;
  m_bodyLimit = bodyLimit;
}

bool DictResponseParser::codeHasBody(int code) {
  // 110 SHOW DB, 111 SHOW STRAT, 112 SHOW INFO, 113 HELP, 114 SHOW SERVER,
  // 151 one definition, 152 MATCH list (RFC 2229 sections 3.2 to 3.10).
  return (code >= 110 && code <= 114) || code == 151 || code == 152;
}

void DictResponseParser::feed(std::string_view bytes) {
  if (m_tooLarge || m_malformed)
    return;
  m_received += bytes.size();
  if (m_received > m_maxBytes) {
    m_tooLarge = true;
    m_buffer.clear();
    m_pending = {};
    return;
  }
  // Drop what the replies already took before the buffer grows.
  if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
    m_buffer.erase(0, m_pos);
    m_searchFrom -= m_pos;
    m_pos = 0;
  }
  m_buffer.append(bytes);
}

DictResponseParser::Result DictResponseParser::malformed(std::string why) {
  m_malformed = true;
  m_error = std::move(why);
  m_buffer.clear();
  m_pending = {};
  return Result::Malformed;
}

DictResponseParser::Result DictResponseParser::next(DictReply &reply) {
  if (m_tooLarge)
    return Result::TooLarge;
  if (m_malformed)
    return Result::Malformed;
  for (;;) {
    const std::size_t end = m_buffer.find('\n', std::max(m_searchFrom, m_pos));
    if (end == std::string::npos) {
      m_searchFrom = m_buffer.size();
      return Result::NeedMore;
    }
    std::string_view line(m_buffer.data() + m_pos, end - m_pos);
    m_pos = end + 1;
    m_searchFrom = m_pos;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);

    if (m_inBody) {
      if (line == ".") {
        m_inBody = false;
        reply = std::move(m_pending);
        m_pending = {};
        return Result::Reply;
      }
      if (m_dotStuffed && line.size() >= 2 && line[0] == '.' && line[1] == '.')
        line.remove_prefix(1);
      // The room left is the limit less the body, floored at zero, and a line needs its length
      // plus one: with limit 10 and a 6-byte body, "abcd" needs 5 and is dropped, as is every
      // later line.
      if (m_pending.bodyCut ||
          line.size() + 1 > m_bodyLimit - std::min(m_bodyLimit, m_pending.body.size())) {
        m_pending.bodyCut = true;
        continue;
      }
      m_pending.body.append(line);
      m_pending.body += '\n';
      continue;
    }

    // A status line: three digits, then a blank and the text, or nothing.
    const bool digits = line.size() >= 3 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' &&
                        line[1] <= '9' && line[2] >= '0' && line[2] <= '9';
    if (!digits || (line.size() > 3 && line[3] != ' '))
      return malformed("The DICT server sent a line that is not a status line");
    m_pending = {};
    m_pending.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (line.size() > 4)
      m_pending.text.assign(line.substr(4));
    if (codeHasBody(m_pending.code)) {
      m_pending.hasBody = true;
      m_inBody = true;
      continue;
    }
    reply = std::move(m_pending);
    m_pending = {};
    return Result::Reply;
  }
}
