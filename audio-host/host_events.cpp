/*
 * Builds the JSON event lines and writes them through the log. The format line is constant, while
 * an error message is escaped before it is placed in its line.
 */
#include "audio-host/host_events.h"

#include "audio-host/json_text.h"
#include "base/log.h"

namespace kelvra::audio_host {

std::string format_event_line() {
  return R"({"backend":"wasapi-process-loopback","channels":1,"event":"format","sampleFormat":"s16le","sampleRate":48000})";
}

std::string error_event_line(std::string_view message) {
  std::string line = R"({"code":"capture_failed","event":"error","message":)";
  // This adds the surrounding quotation marks as well as the escapes.
  append_json_string(line, message);
  line += '}';
  return line;
}

void write_event_line(std::string_view line) { log::failure(line); }

}  // namespace kelvra::audio_host
