/*
 * Fills 16 bytes from the system's random source, sets the version and variant bits, and prints
 * them as hexadecimal with or without hyphens.
 */
#include "base/uuid.h"

#include <sys/random.h>

#include <cerrno>

#include "base/check.h"
#include "base/digest.h"

namespace kelvra {

std::string Uuid::to_simple_string() const { return lower_hex(bytes); }

std::string Uuid::to_string() const {
  std::string simple = to_simple_string();
  return simple.substr(0, 8) + "-" + simple.substr(8, 4) + "-" + simple.substr(12, 4) + "-" +
         simple.substr(16, 4) + "-" + simple.substr(20);
}

Uuid new_uuid_v4() {
  Uuid uuid;
  std::size_t filled = 0;
  // getrandom can be interrupted by a signal or return fewer bytes than asked, so each round
  // continues after what is already filled.
  while (filled < uuid.bytes.size()) {
    ssize_t got = getrandom(uuid.bytes.data() + filled, uuid.bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    KELVRA_CHECK(got > 0, "the system random source failed");
    filled += static_cast<std::size_t>(got);
  }
  // Only the high four bits change: 0xB7 becomes 0x47.
  uuid.bytes[6] = (uuid.bytes[6] & 0x0F) | 0x40;  // version 4
  uuid.bytes[8] = (uuid.bytes[8] & 0x3F) | 0x80;  // RFC 4122 variant
  return uuid;
}

}  // namespace kelvra
