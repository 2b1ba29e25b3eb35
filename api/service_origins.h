#pragma once

#include <string>

#include "base/result.h"

namespace kelvra::api {

// Where the official Kelvra service lives: build settings (the CMake cache
// values KELVRA_ACCOUNT_SERVICE_ORIGIN, KELVRA_SHANGHAI_SERVICE_ORIGIN and
// KELVRA_RECHARGE_INTENT_PREFIX), read from this one record by everything
// that needs them. No environment variable changes it.
struct ServiceOrigins {
  std::string account;   // the account service, also the origin of node "sg-1"
  std::string shanghai;  // the origin of node "cn-shanghai-1"
  std::string recharge_intent_prefix;

  bool operator==(const ServiceOrigins&) const = default;
};

// The record in force. Any thread.
ServiceOrigins service_origins();

// The record built into the program.
ServiceOrigins built_in_service_origins();

// Puts `origins` in force for the rest of the process, so tests can point
// the program at a local peer. Each origin must be "https://" and a host
// with an optional port, or "http://" with a loopback host
// (127.0.0.1, localhost or [::1]); nothing after the authority. Anything
// else is refused (InvalidInput) and changes nothing.
Status replace_service_origins(ServiceOrigins origins);

}  // namespace kelvra::api
