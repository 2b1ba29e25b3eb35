/*
 * Answers two questions about a failed voice enrollment by visiting its variant: whether the
 * outcome at the service is unknown, and which line of text describes it.
 */
#include "api/voice_enrollment_error.h"

namespace kelvra::api {
namespace {

const char* word(bool value) { return value ? "true" : "false"; }

// Merges several lambdas into one visitor whose call operators overload each other, so std::visit
// picks the one matching the held type.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

VoiceEnrollmentError VoiceEnrollmentError::invalid(const Error& check_failure) {
  return {Invalid{check_failure.user_text}};
}

// The generic last lambda catches Invalid and MissingApiKey, which carry no such flag; an exact
// type match is preferred over it.
bool VoiceEnrollmentError::result_unknown() const {
  return std::visit(Overloaded{[](const RequestFailed& failed) { return failed.result_unknown; },
                               [](const Rejected& rejected) { return rejected.result_unknown; },
                               [](const InvalidResponse& invalid) { return invalid.result_unknown; },
                               [](const auto&) { return false; }},
                    value);
}

std::string voice_enrollment_error_text(const VoiceEnrollmentError& error) {
  using E = VoiceEnrollmentError;
  // There is no generic fallback here, so a new alternative in the variant does not compile until
  // it gets a text.
  return std::visit(
      Overloaded{
          [](const E::Invalid& invalid) { return invalid.message; },
          [](const E::MissingApiKey&) { return std::string("voice enrollment api key is missing"); },
          [](const E::RequestFailed& failed) {
            return std::string("voice enrollment request failed (timeout=") + word(failed.timeout) +
                   ", result_unknown=" + word(failed.result_unknown) + ")";
          },
          [](const E::Rejected& rejected) {
            // A code 45000001 becomes Some("45000001"), quotes included.
            const std::string code = rejected.code ? "Some(\"" + *rejected.code + "\")" : "None";
            return "voice enrollment rejected (HTTP " + std::to_string(rejected.status) + ", code=" + code +
                   ", result_unknown=" + word(rejected.result_unknown) + ")";
          },
          [](const E::InvalidResponse& invalid) {
            return std::string("invalid voice enrollment response (result_unknown=") + word(invalid.result_unknown) +
                   ")";
          }},
      error.value);
}

}  // namespace kelvra::api
