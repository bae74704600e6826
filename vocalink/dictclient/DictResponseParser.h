#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One answer of a DICT server (RFC 2229 section 2.4): a status line and, for
// the codes that announce one, the text block that follows it.
struct DictReply {
  int code = 0;
  std::string text;     // the status line after the code and its blank
  bool hasBody = false; // a text block followed (110-114, 151, 152)
  std::string body;     // its lines, unstuffed, each ended by "\n", without the "." line
  bool bodyCut = false; // lines past the body limit were read and dropped
};

// Reads the replies of a DICT server as the bytes arrive. Lines end in CR LF
// (a bare LF is taken too); a text block ends with a line holding a single
// "." and a leading "." of its other lines is doubled on the wire (section
// 2.4.1), unless the server is known to send its lines as they are stored
// (see setDotStuffed). The bytes are kept as they come: the protocol's text
// is UTF-8. All bytes received count against a size bound, so a server that
// never stops sending costs no more memory than the bound; anything that is
// not a reply makes the parser refuse the rest.
class DictResponseParser final {
public:
  enum class Result {
    Reply,     // a whole reply was taken
    NeedMore,  // keep reading
    Malformed, // the bytes are not DICT replies (see error()); stop reading
    TooLarge,  // more bytes arrived than the bound allows; stop reading
  };

  static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} * 1024 * 1024;

  explicit DictResponseParser(std::size_t maxBytes = kDefaultMaxBytes);

  void reset();
  // Whether the server doubles a leading dot. When it does, ".." at the
  // start of a text line loses one dot; a line with one leading dot and more
  // after it cannot come from such a server and is kept as it is (a server
  // that never doubles sends ".22" so). Off: every line is kept as it is.
  void setDotStuffed(bool stuffed) { m_dotStuffed = stuffed; }
  // The most bytes a text block keeps: the lines after them are read (and
  // counted against the size bound) but dropped, and the reply tells so.
  // It applies to the replies next() returns from now on, so the owner can
  // change it between replies.
  void setBodyLimit(std::size_t bytes) { m_bodyLimit = bytes; }
  // Takes the next bytes; the replies among them come from next().
  void feed(std::string_view bytes);
  // The next whole reply, if the bytes so far hold one. Malformed and
  // TooLarge stay once reported.
  Result next(DictReply &reply);

  const std::string &error() const { return m_error; }
  std::size_t received() const { return m_received; }

  // The codes whose status line announces a text block.
  static bool codeHasBody(int code);

private:
  Result malformed(std::string why);

  std::size_t m_maxBytes;
  std::size_t m_received = 0;
  std::string m_buffer;         // bytes not yet taken into a reply
  std::size_t m_pos = 0;        // first byte of m_buffer not yet taken
  std::size_t m_searchFrom = 0; // where the search for the next line end resumes
  bool m_inBody = false;        // between a status line with text and its "." line
  DictReply m_pending;          // the reply being read
  bool m_dotStuffed = true;
  std::size_t m_bodyLimit = kDefaultMaxBytes;
  bool m_tooLarge = false;
  bool m_malformed = false;
  std::string m_error;
};
