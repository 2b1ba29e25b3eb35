#pragma once

#include <vector>

#include "audio-host/pulse_capture_client.h"
#include "platform/process_list.h"

namespace kelvra::audio_host {

// Puts into each stream's `pid` the process that plays it, as this program
// sees it, or nothing. A client states its own process id and binary
// (application.process.id and .binary); a sandboxed one (a Flatpak meeting
// app) states its id inside its own pid namespace, often 1 or 2. The stated
// process stands when its executable has the stated binary's name; else the
// one process in a nested namespace whose innermost id is the stated one
// and whose executable has that name; else none. Several such processes
// (two sandboxes of one program, or a browser's nested helpers) cannot be
// told apart: the stream then gets no process and `shared_exe` names the
// executable they run, so it can be offered by its sink input. The client's
// words only choose among the processes /proc lists: nothing is built from
// them. A stream that states no binary keeps its stated id.
void attribute_stream_processes(const platform::ProcessList& processes, std::vector<PlaybackStream>& streams);

}  // namespace kelvra::audio_host
