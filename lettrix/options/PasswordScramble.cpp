/*
 * Converts a password to hex text and back. The first hex pair holds the seed, and each later pair
 * is one password byte XORed with the next byte of a Stream started from that seed. Scramble and
 * Unscramble build the same Stream from the same seed, so applying the XOR a second time restores
 * each byte.
 */
#include "options/PasswordScramble.h"

#include <random>

namespace PasswordScramble {
namespace {

// A fixed linear congruential stream, so a value scrambled by one build
// unscrambles in any other.
class Stream {
public:
  explicit Stream(std::uint8_t seed) : m_state(0x50000u + seed * 0x1010u) {}
  std::uint8_t next() {
    // The state is kept to 24 bits, so r lies in [0, 1) and each byte drawn is between 0 and 253.
    m_state = (m_state * 1140671485u + 12820163u) & 0xFFFFFFu;
    const double r = static_cast<double>(m_state) / 16777216.0;
    return static_cast<std::uint8_t>(r * 254.0);
  }

private:
  std::uint32_t m_state;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

int hexPair(std::string_view text, std::size_t at) {
  // Two characters are needed from at; a single character left at the end of an odd-length text
  // counts as damage and gives -1.
  if (at + 1 >= text.size())
    return -1;
  const int hi = hexDigit(text[at]), lo = hexDigit(text[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

void appendHex(std::string &out, std::uint8_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out.push_back(digits[value >> 4]);
  out.push_back(digits[value & 0x0F]);
}

} // namespace

std::string Scramble(std::string_view password, std::uint8_t seed) {
  // Seeds 254 and 255 wrap to 0 and 1, so the seed written as the first pair is the one the stream
  // really started from.
  if (seed > 253)
    seed = static_cast<std::uint8_t>(seed % 254);
  std::string out;
  out.reserve(2 + password.size() * 2);
  appendHex(out, seed);
  Stream stream(seed);
  for (const char c : password)
    appendHex(out, static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ stream.next()));
  return out;
}

std::string Scramble(std::string_view password) {
  std::random_device device;
  return Scramble(password, static_cast<std::uint8_t>(device() % 254));
}

std::string Unscramble(std::string_view stored) {
  const int seed = hexPair(stored, 0);
  if (seed < 0)
    return {};
  Stream stream(static_cast<std::uint8_t>(seed));
  std::string out;
  // The loop bound ignores a lone trailing character, and the loop stops at the first non-hex pair
  // while keeping everything decoded before it.
  for (std::size_t at = 2; at + 1 < stored.size(); at += 2) {
    const int value = hexPair(stored, at);
    if (value < 0)
      break;
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(value) ^ stream.next()));
  }
  return out;
}

} // namespace PasswordScramble
