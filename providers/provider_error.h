#pragma once

#include <cstdint>
#include <string>

#include "providers/provider_kind.h"

namespace kelvra::providers {

// The error of `connect`, `send_audio` and the provider sessions.
struct ProviderError {
  enum class Kind : std::uint8_t {
    SampleRateMismatch,  // an AudioFrame at a rate other than the provider's
    Resample,            // converting captured audio failed
    MissingKey,          // personal access chosen without a key for the service
    Protocol,            // refused or unusable answer, or an unacceptable setting
    Network,             // the connection failed, broke or was closed
  };

  Kind kind = Kind::Network;
  std::string text;            // Resample, Protocol, Network
  std::uint32_t got = 0;       // SampleRateMismatch
  std::uint32_t expected = 0;  // SampleRateMismatch
  ProviderKind missing_key_for = ProviderKind::DoubaoAst;  // MissingKey

  static ProviderError sample_rate_mismatch(std::uint32_t got, std::uint32_t expected);
  static ProviderError resample(std::string text);
  static ProviderError missing_key(ProviderKind kind);
  static ProviderError protocol(std::string text);
  static ProviderError network(std::string text);

  // The text shown to the user.
  std::string display() const;
  // Variant and field names, for logs and test failures.
  std::string debug() const;

  bool operator==(const ProviderError&) const = default;
};

}  // namespace kelvra::providers
