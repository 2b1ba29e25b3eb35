#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// What the voice manager's message line (voice_manager_message) shows.
namespace kelvra::app::voices {

struct VoiceManagerNotice {
  struct None {
    bool operator==(const None&) const = default;
  };
  // One of the voice handlers' Chinese texts, matched by exact bytes.
  struct FixedText {
    std::string text;
    bool operator==(const FixedText&) const = default;
  };
  // An English text of the voice query worker.
  struct WorkerFailure {
    std::string text;
    bool operator==(const WorkerFailure&) const = default;
  };
  struct MissingKey {
    bool operator==(const MissingKey&) const = default;
  };
  struct NetworkFailure {
    bool timeout = false;
    bool operator==(const NetworkFailure&) const = default;
  };
  struct HttpFailure {
    std::uint16_t status = 0;
    std::optional<std::string> code;
    bool operator==(const HttpFailure&) const = default;
  };
  struct InvalidMetadata {
    bool operator==(const InvalidMetadata&) const = default;
  };
  std::variant<None, FixedText, WorkerFailure, MissingKey, NetworkFailure, HttpFailure, InvalidMetadata> value;

  bool operator==(const VoiceManagerNotice&) const = default;
};

// The notice in the interface language; empty for None. A fixed text or a
// worker text the manager does not know reads as a generic failure, never as
// the unknown text itself. Pure.
std::string voice_manager_notice_text(const VoiceManagerNotice& notice, bool english);

}  // namespace kelvra::app::voices
