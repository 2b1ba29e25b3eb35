#pragma once

#include <string>
#include <string_view>

namespace kelvra::audio_host {

// The event lines on standard error, compact JSON with the keys in ascending
// order. The format line describes the PCM on standard output (always 48 kHz
// mono s16le), not what was captured.
std::string format_event_line();
std::string error_event_line(std::string_view message);

// Writes one line through the log's standard-error sink, which the capture
// worker's statistics lines share, so lines never interleave.
void write_event_line(std::string_view line);

}  // namespace kelvra::audio_host
