#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The obfuscated form the game has always stored the publishing-service
// password in when no desktop secret store is at hand: a seed byte and the
// password XORed with a stream drawn from that seed, all as hex pairs. It
// only keeps the password from being read at a glance; it is no protection.
namespace PasswordScramble {

// seed must be 0..253; a caller without a preference passes a random one.
std::string Scramble(std::string_view password, std::uint8_t seed);
std::string Scramble(std::string_view password);
// Damaged text (odd length, non-hex digits) yields the characters decoded up
// to the damage; never throws.
std::string Unscramble(std::string_view stored);

} // namespace PasswordScramble
