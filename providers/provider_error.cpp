/*
 * Builds the error values and turns them into text in two forms, one plain for display and one
 * with variant names for debugging. The factories fill only the fields their kind uses and leave
 * the rest at their defaults. Since equality compares every field, two errors of one kind with the
 * same details are therefore equal.
 */
#include "providers/provider_error.h"

#include <fmt/format.h>

namespace kelvra::providers {

ProviderError ProviderError::sample_rate_mismatch(std::uint32_t got, std::uint32_t expected) {
  ProviderError error;
  error.kind = Kind::SampleRateMismatch;
  error.got = got;
  error.expected = expected;
  return error;
}

ProviderError ProviderError::resample(std::string text) {
  return ProviderError{.kind = Kind::Resample, .text = std::move(text)};
}

ProviderError ProviderError::missing_key(ProviderKind kind) {
  ProviderError error;
  error.kind = Kind::MissingKey;
  error.missing_key_for = kind;
  return error;
}

ProviderError ProviderError::protocol(std::string text) {
  return ProviderError{.kind = Kind::Protocol, .text = std::move(text)};
}

ProviderError ProviderError::network(std::string text) {
  return ProviderError{.kind = Kind::Network, .text = std::move(text)};
}

std::string ProviderError::display() const {
  switch (kind) {
    case Kind::SampleRateMismatch: return fmt::format("sample rate {} != {}", got, expected);
    case Kind::MissingKey: return fmt::format("missing api key for {}", provider_kind_name(missing_key_for));
    case Kind::Resample:
    case Kind::Protocol:
    case Kind::Network: return text;
  }
  return text;
}

std::string ProviderError::debug() const {
  switch (kind) {
    // Doubled braces are fmt's escape for literal ones: a 48000 Hz frame where 24000 is expected
    // gives "SampleRateMismatch { got: 48000, expected: 24000 }".
    case Kind::SampleRateMismatch:
      return fmt::format("SampleRateMismatch {{ got: {}, expected: {} }}", got, expected);
    case Kind::MissingKey: return fmt::format("MissingKey({})", provider_kind_name(missing_key_for));
    // `{:?}` quotes and escapes the text, so a line break inside it does not split the log line.
    case Kind::Resample: return fmt::format("Resample({:?})", text);
    case Kind::Protocol: return fmt::format("Protocol({:?})", text);
    case Kind::Network: return fmt::format("Network({:?})", text);
  }
  return {};
}

}  // namespace kelvra::providers
