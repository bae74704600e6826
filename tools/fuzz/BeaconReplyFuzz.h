#pragma once

#include <string_view>

#include "net/BeaconProtocol.h"

// One round of the IP publishing service's reply reading over arbitrary
// bytes: the publish replies and the lookup page, chunked or not. Shared by
// the libFuzzer target and the corpus replay test.
namespace BeaconReplyFuzz {

inline void RunOnce(std::string_view bytes) {
  (void)BeaconProtocol::IsFailureReply(bytes);
  (void)BeaconProtocol::IsAcceptedReply(bytes);
  (void)BeaconProtocol::DecodeChunked(bytes);
  (void)BeaconProtocol::AddressFromReply(bytes);
}

} // namespace BeaconReplyFuzz
