/*
 * Writes what can be captured as one JSON array. The playback streams come from the sound server
 * and are matched to processes; streams with the same pid share one row, and a stream with a
 * shared_exe gets a row by its sink input. If the server cannot be reached or asked, nothing is
 * written to the output.
 */
#include <chrono>
#include <map>
#include <set>

#include "audio-host/audio_host_main.h"
#include "audio-host/pcm_sink.h"
#include "audio-host/process_rows.h"
#include "audio-host/pulse_capture_client.h"
#include "audio-host/stream_process.h"
#include "platform/system_error_text.h"

namespace kelvra::audio_host {

namespace {

// The main program waits 4 s for the whole list.
constexpr std::chrono::milliseconds list_connect_deadline{2500};

}  // namespace

Status list_capturable_processes(const HostServices& services) {
  auto client = PulseCaptureClient::connect(list_connect_deadline);
  if (!client) return fail(std::move(client).error());
  auto streams = (*client)->playback_streams();
  if (!streams) return fail(std::move(streams).error());
  // Must come before the loop, which sorts the streams by the pid and shared_exe they have after
  // this call.
  attribute_stream_processes(services.processes, *streams);
  std::set<std::uint32_t> pids;
  std::map<std::uint32_t, std::string_view> names;  // the first stream's, for each process
  std::map<std::uint32_t, const PlaybackStream*> shared;  // by sink input
  for (const PlaybackStream& stream : *streams) {
    if (!stream.shared_exe.empty()) shared.emplace(stream.index, &stream);
    if (!stream.pid) continue;
    pids.insert(*stream.pid);
    // emplace keeps the first name, so two streams of pid 40 give one row labelled from the first.
    // The maps hold views and pointers, so `streams` must stay unchanged until the rows are built.
    names.emplace(*stream.pid, stream.application_name);
  }
  std::vector<ProcessRow> rows = build_process_rows(services.processes, pids);
  for (ProcessRow& row : rows) label_with_application_name(row, names[row.pid]);
  // These rows follow the process rows, in ascending order of sink input, because the map is
  // sorted by its key.
  for (const auto& [index, stream] : shared) rows.push_back(stream_row(*stream));
  const std::string json = process_rows_json(rows);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(json.data());
  if (auto written = write_all(services.output_fd, std::span(bytes, json.size())); !written) {
    return fail(ErrorKind::Io, platform::system_error_text("write process list", written.error()));
  }
  return {};
}

}  // namespace kelvra::audio_host
