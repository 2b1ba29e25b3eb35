#pragma once

#include <span>
#include <string_view>

namespace kelvra::app::devices {

// Why a device cannot be used, in the user's terms. The followers, the
// catalog and the audio library report their failures as texts of their
// own (with device ids and library codes, which stay in the log); each of
// those maps to one of these, and the window shows only these.
enum class DeviceCause {
  Disconnected,       // the device is not listed: unplugged or removed
  NoSpeaker,          // no physical output is listed at all
  Interrupted,        // its stream ended; it is being opened again
  CaptureLost,        // the other side's capture ended; the user picks the source again
  ServerUnavailable,  // the sound server cannot be reached
  OpenRefused,        // the server refused to open or start the stream
  FormatUnsupported,  // the device's rate or channel count is not one we play
  SharedId,           // several devices answer to one id
  DevicesChanging,    // the devices changed while they were listed
  AppListFailed,      // the applications playing audio could not be listed
  CaptureFailed,      // the capture program failed
  EngineStopped,      // our own audio thread has ended
  StillSilent,        // it delivers nothing however often it is opened again
  Other,              // anything else; stays last
};

// Every cause, in declaration order.
std::span<const DeviceCause> device_causes();

// A fixed text a layer below writes (each defined once beside its writer)
// and its cause: a reported text that starts with it, or for Contains holds
// it, has that cause.
struct DeviceCauseRule {
  enum class Match { Prefix, Contains };
  Match match;
  std::string_view text;
  DeviceCause cause;
};

// Every rule, first match first.
std::span<const DeviceCauseRule> device_cause_rules();

// The cause's text in Chinese, as the phrase table has it (its English
// column is the English text). Never empty.
std::string_view device_cause_text(DeviceCause cause);

// The cause of a failure text as a lower layer reported it.
DeviceCause device_cause_of(std::string_view reported);

// Both in one: the Chinese text of the reported failure's cause.
std::string_view device_failure_text(std::string_view reported);

}  // namespace kelvra::app::devices
