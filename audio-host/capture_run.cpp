/*
 * Takes the program from its argument list to its exit code. The arguments are parsed into a
 * command, which is a listing, the usage or a capture, and a failure of any step travels back as a
 * Status that becomes one error line and exit code 1. A capture first checks the processes and
 * reads their identities, then opens the streams and starts the writer, and only after that
 * installs the stop handler and announces the format.
 */
#include <memory>
#include <optional>

#include "audio-host/audio_host_main.h"
#include "audio-host/host_events.h"
#include "audio-host/loopback_capture.h"
#include "audio-host/pcm_sink.h"
#include "audio-host/process_rows.h"
#include "audio-host/capture_format.h"
#include "audio-host/process_tree.h"
#include "audio/capture_writer.h"
#include "platform/system_error_text.h"

namespace kelvra::audio_host {

Status run_capture(const CaptureCommand& command, const HostServices& services) {
  // Declared in the reverse of the teardown order: the streams go first,
  // then the worker is joined, then the identities are discarded.
  std::optional<platform::ProcessIdentity> parent;
  // Stays empty for a system or stream capture, which has no target process to watch.
  std::optional<platform::ProcessIdentity> target;
  audio::StartedCapture started;
  std::unique_ptr<LoopbackCapture> capture;

  auto snapshot = services.processes.snapshot();
  if (!snapshot) return fail(std::move(snapshot).error());
  const ProcessTree tree = make_process_tree(*snapshot);
  // Checked on the snapshot first, so an unsuitable target is refused before the sound server is
  // contacted.
  if (auto checked = check_process_tree(command.target, command.excluded_pid, services.processes.current_pid(), tree);
      !checked) {
    return checked;
  }

  // The parent's identity is needed for every kind of target: its exit ends the capture without an
  // error, while the exit of the target process is reported as one.
  auto parent_identity = services.processes.read_identity(command.excluded_pid);
  if (!parent_identity) return fail(std::move(parent_identity).error());
  parent = std::move(parent_identity).value();
  const auto* process = std::get_if<ProcessTarget>(&command.target);
  if (process) {
    auto target_identity = services.processes.read_identity(process->pid);
    if (!target_identity) return fail(std::move(target_identity).error());
    target = std::move(target_identity).value();
    // A pid can be reused between the listing and this start, so the executable and start time are
    // compared with those the caller was shown.
    if (!matches_expected(*target, process->expected_exe, process->expected_start)) {
      return fail(ErrorKind::Refused, "selected process identity changed; refresh the process list");
    }
  }

  auto opened = LoopbackCapture::open(command, services.processes);
  if (!opened) return fail(std::move(opened).error());
  capture = std::move(opened).value();

  // Shared by the PCM sink and the capture loop, which ends without an error once the flag is set.
  auto sink_stop = std::make_shared<std::atomic<bool>>(false);
  auto worker = audio::start_capture_writer(capture_channels, capture_rate_hz,
                                            make_pcm_sink(services.output_fd, sink_stop), services.environment);
  if (!worker) return fail(std::move(worker).error());
  started = std::move(worker).value();

  if (auto installed = services.install_stop_handler(services.stop_requested); !installed) {
    capture.reset();
    return installed;
  }
  // Either process can exit while the streams are being opened. Testing here turns that into an
  // error with no format line before it.
  if (parent->watch->has_exited() || (target && target->watch->has_exited())) {
    capture.reset();
    return fail(ErrorKind::Closed, "selected or parent process exited before capture");
  }

  // Written before run() hands the first audio to the writer, so the format is announced ahead of
  // the PCM.
  write_event_line(format_event_line());
  const CaptureStops stops{services.stop_requested, sink_stop, *parent->watch, target ? target->watch.get() : nullptr};
  Status outcome = capture->run(stops, *started.writer);
  // The streams feed the writer, so they are closed before it is stopped. The outcome is returned
  // only after both, which puts the caller's error line after the teardown.
  capture.reset();
  started.stop();
  return outcome;
}

namespace {

Status write_usage(int fd) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(host_usage.data());
  if (auto written = write_all(fd, std::span(bytes, host_usage.size())); !written) {
    return fail(ErrorKind::Io, platform::system_error_text("write usage", written.error()));
  }
  return {};
}

}  // namespace

Status run_command(const HostCommand& command, const HostServices& services) {
  if (std::holds_alternative<ListCommand>(command)) return list_capturable_processes(services);
  if (std::holds_alternative<HelpCommand>(command)) return write_usage(services.output_fd);
  // The other two alternatives have been handled above, so std::get finds a CaptureCommand here.
  return run_capture(std::get<CaptureCommand>(command), services);
}

int audio_host_main(const std::vector<std::string>& arguments, const HostServices& services) {
  auto command = parse_arguments(arguments);
  // A parse failure takes the same way out as a failed run. For example, "--target" alone is an
  // odd number of arguments, so it gives the flag/value error line and exit code 1.
  Status outcome = command ? run_command(*command, services) : Status(fail(std::move(command).error()));
  if (!outcome) {
    write_event_line(error_event_line(outcome.error().user_text));
    return 1;
  }
  return 0;
}

}  // namespace kelvra::audio_host
