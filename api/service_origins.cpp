/*
 * Holds one process-wide record of service addresses, which starts as the build's values. Readers
 * get a copy taken under the mutex, so no reference to the shared strings leaves this code. A
 * replacement has both origins checked before the lock is taken, and a refused one leaves the
 * record untouched.
 */
#include "api/service_origins.h"

#include <mutex>
#include <string_view>

namespace kelvra::api {
namespace {

std::mutex origins_mutex;

ServiceOrigins& origins_in_force() {
  static ServiceOrigins origins = built_in_service_origins();
  return origins;
}

// No '/', '@', '?' or '#' gets through, which rules out paths, user parts and queries.
bool plain_authority(std::string_view authority) {
  if (authority.empty()) return false;
  for (char c : authority) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '.' || c == ':' || c == '[' || c == ']';
    if (!allowed) return false;
  }
  return true;
}

bool loopback_authority(std::string_view authority) {
  for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
    // Testing for ':' refuses "localhost.example", where '.' follows the host. The index is in
    // range because equality was ruled out first.
    if (authority == host || (authority.starts_with(host) && authority[host.size()] == ':')) return true;
  }
  return false;
}

bool acceptable_origin(std::string_view origin) {
  if (origin.starts_with("https://")) return plain_authority(origin.substr(8));
  if (origin.starts_with("http://")) {
    const std::string_view authority = origin.substr(7);
    return plain_authority(authority) && loopback_authority(authority);
  }
  return false;
}

}  // namespace

ServiceOrigins built_in_service_origins() {
  return {KELVRA_ACCOUNT_SERVICE_ORIGIN, KELVRA_SHANGHAI_SERVICE_ORIGIN, KELVRA_RECHARGE_INTENT_PREFIX};
}

ServiceOrigins service_origins() {
  std::lock_guard lock(origins_mutex);
  return origins_in_force();
}

Status replace_service_origins(ServiceOrigins origins) {
  if (!acceptable_origin(origins.account) || !acceptable_origin(origins.shanghai)) {
    return fail(ErrorKind::InvalidInput, "service origins must be https, or http on a loopback host");
  }
  std::lock_guard lock(origins_mutex);
  origins_in_force() = std::move(origins);
  return {};
}

}  // namespace kelvra::api
