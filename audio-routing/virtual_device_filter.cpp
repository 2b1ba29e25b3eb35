/*
 * Sorts virtual devices from physical ones in three stages: the exact id, then label fragments as
 * written, then label fragments without regard to ASCII case. The first hit decides, and the
 * header's template leaves out the devices that hit.
 */
#include "audio-routing/virtual_device_filter.h"

#include <array>

namespace kelvra::audio_routing {
namespace {

constexpr std::array<std::string_view, 3> exact_ids = {
    "KelvraVirtualMic2ch_UID", "KelvraMeetingBus2ch_UID", "TavrinVirtualAudio2ch_UID"};

constexpr std::array<std::string_view, 3> case_sensitive_fragments = {
    "KelvraVirtualMic", "KelvraMeetingBus", "TavrinVirtualAudio"};

// Entries must be lower case themselves, since they are searched for in a lowered label: "CABLE
// Input (VB-Audio Virtual Cable)" hits "vb-audio".
constexpr std::array<std::string_view, 9> lower_case_fragments = {
    "vb-audio", "virtual cable", "cable input", "cable output", "cable-a",
    "cable-b",  "voicemeeter",   "hi-fi cable", "hifi cable"};

// Only A to Z change; other bytes (UTF-8 included) stay as they are.
std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

bool is_virtual_audio_device(std::string_view id, std::string_view label) {
  for (auto exact : exact_ids) {
    if (id == exact) return true;
  }
  for (auto fragment : case_sensitive_fragments) {
    if (label.find(fragment) != std::string_view::npos) return true;
  }
  const std::string lowered = ascii_lower(label);
  for (auto fragment : lower_case_fragments) {
    if (lowered.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kelvra::audio_routing
