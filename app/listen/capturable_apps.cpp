#include "app/listen/capturable_apps.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "app/listen/listen_failure_texts.h"
#include "app/listen/listen_sources.h"
#include "app/listen/process_rows.h"
#include "app/listen/process_rows_document.h"
#include "audio-routing/route_endpoints.h"
#include "base/unicode_text.h"
#include "base/wait_budget.h"
#include "platform/child_process.h"
#include "platform/system_error_text.h"

namespace kelvra::app::listen {
namespace {

// The running list program. Every way out of the query that leaves it
// running kills and reaps it; once reaped its id is never used again.
class ListChild {
 public:
  explicit ListChild(platform::PipedChild child) : child_(std::move(child)) {}
  ~ListChild() {
    if (!exit_status_) (void)platform::kill_and_wait_child(child_.pid);
  }
  ListChild(const ListChild&) = delete;
  ListChild& operator=(const ListChild&) = delete;

  platform::PipedChild& pipes() { return child_; }
  const std::optional<int>& exit_status() const { return exit_status_; }

  // Notes the exit status once the child has ended; never waits.
  Status poll_exit() {
    if (exit_status_) return {};
    auto polled = platform::poll_child_exit(child_.pid);
    if (!polled) {
      return fail(ErrorKind::Io, failure_text(process_list_failed_text, "wait: " + polled.error().user_text));
    }
    exit_status_ = *polled;
    return {};
  }

 private:
  platform::PipedChild child_;
  std::optional<int> exit_status_;
};

// One pipe of the child, read without blocking until its end.
struct PipeReader {
  FileDescriptor* pipe = nullptr;
  bool open = true;

  // Appends what is waiting now to `kept`, at most up to `limit` bytes in
  // all; whatever comes beyond is read and dropped when `kept` is null.
  Status drain(std::string* kept, std::size_t limit) {
    std::array<char, 65536> buffer;
    while (open) {
      std::size_t wanted = buffer.size();
      if (kept != nullptr) wanted = std::min(wanted, limit - kept->size());
      if (wanted == 0) return {};
      const ssize_t n = ::read(pipe->get(), buffer.data(), wanted);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {};
      if (n < 0) {
        return fail(ErrorKind::Io,
                    failure_text(process_list_failed_text, "output: " + platform::system_error_text("read", errno)));
      }
      if (n == 0) {
        open = false;
        return {};
      }
      if (kept != nullptr) kept->append(buffer.data(), static_cast<std::size_t>(n));
    }
    return {};
  }
};

Status make_nonblocking(const FileDescriptor& pipe) {
  const int flags = ::fcntl(pipe.get(), F_GETFL);
  if (flags < 0 || ::fcntl(pipe.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
    return fail(ErrorKind::Io,
                failure_text(process_list_failed_text, "output: " + platform::system_error_text("fcntl", errno)));
  }
  return {};
}

// Waits at most one poll interval for either pipe to have something.
void wait_for_output(PipeReader& output, PipeReader& errors, std::chrono::milliseconds interval) {
  std::array<pollfd, 2> watched{};
  nfds_t count = 0;
  for (PipeReader* reader : {&output, &errors}) {
    if (reader->open) watched[count++] = pollfd{reader->pipe->get(), POLLIN, 0};
  }
  // Interrupted or failed waits only shorten this round; the reads tell.
  (void)::poll(watched.data(), count, static_cast<int>(interval.count()));
}

// The program's standard output once it has ended with status 0.
Result<std::string> run_list_program(const std::filesystem::path& program, const Timings& timings,
                                     const std::stop_token& stop) {
  const auto started_at = std::chrono::steady_clock::now();
  // The calling thread's wait budget (the start-up's) may end it sooner.
  const BudgetedWait wait(started_at + timings.audio_host_list_limit);
  if (wait.over()) return fail(ErrorKind::Timeout, failure_text(process_list_failed_text, "timed out"));
  auto spawned = platform::spawn_piped_child(program, {"--list"}, program.string());
  if (!spawned) return fail(spawned.error());
  ListChild child(std::move(spawned).value());
  for (FileDescriptor* pipe : {child.pipes().standard_output.get(), child.pipes().standard_error.get()}) {
    if (auto made = make_nonblocking(*pipe); !made) return fail(made.error());
  }
  PipeReader output{child.pipes().standard_output.get()};
  PipeReader errors{child.pipes().standard_error.get()};
  std::string text;
  // One byte past the limit tells an oversized list from a full one.
  constexpr std::size_t read_limit = capturable_apps_output_limit + 1;
  for (;;) {
    if (auto read = output.drain(&text, read_limit); !read) return fail(read.error());
    if (auto read = errors.drain(nullptr, 0); !read) return fail(read.error());
    if (auto polled = child.poll_exit(); !polled) return fail(polled.error());
    if (const auto& status = child.exit_status(); status && *status != 0) {
      return fail(ErrorKind::Io,
                  failure_text(process_list_failed_text, "exited " + platform::exit_status_text(*status)));
    }
    if (text.size() > capturable_apps_output_limit) {
      return fail(ErrorKind::InvalidInput, failure_text(process_list_failed_text, "exceeds size limit"));
    }
    // The list is whole once the program has ended and its output is closed
    // (something it left behind may hold the pipe: the time limit covers that).
    if (child.exit_status() && !output.open) return text;
    if (std::chrono::steady_clock::now() > wait.deadline()) {
      return fail(ErrorKind::Timeout, failure_text(process_list_failed_text, "timed out"));
    }
    // The program may wait on a sound server that does not answer.
    if (stop.stop_requested() || wait.stop().stop_requested()) {
      return fail(ErrorKind::Closed, failure_text(process_list_failed_text, "stopped"));
    }
    wait_for_output(output, errors, timings.audio_host_list_poll);
  }
}

}  // namespace

Result<ListedSources<ListenApp>> capturable_apps(const std::filesystem::path& program, std::int32_t own_pid,
                                                 const Timings& timings, const std::stop_token& stop) {
  auto text = run_list_program(program, timings, stop);
  if (!text) return fail(text.error());
  return apps_from_list(*text, own_pid);
}

Result<ListedSources<ListenApp>> apps_from_list(std::string_view text, std::int32_t own_pid) {
  auto rows = read_process_rows(text);
  if (!rows) return fail(rows.error());
  std::vector<ListenApp> apps;
  for (CapturableApp& app : collect_process_rows(*rows, own_pid)) {
    apps.push_back(ListenApp{app.start_time, std::move(app.exe), std::move(app.label), app.pid, app.sink_input});
  }
  // Byte order of the lower-cased labels (std::string compares bytes as
  // unsigned), equal labels in list order.
  std::vector<std::pair<std::string, ListenApp>> keyed;
  keyed.reserve(apps.size());
  for (ListenApp& app : apps) keyed.emplace_back(to_unicode_lower(listen_source_label_zh(app)), std::move(app));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  apps.clear();
  for (auto& [key, app] : keyed) apps.push_back(std::move(app));
  ListedSources<ListenApp> listed;
  listed.sources = listen_source_rows(std::move(apps), [](const ListenApp& app) { return app.exe; }, &listed.repeated_exes);
  return listed;
}

Result<ListedSources<ListenSource>> list_capturable_apps(const audio_routing::AudioRouting& routing,
                                                         const std::filesystem::path& program, std::int32_t own_pid,
                                                         const Timings& timings, const std::stop_token& stop) {
  auto apps = capturable_apps(program, own_pid, timings, stop);
  if (!apps) return fail(apps.error());
  return ListedSources<ListenSource>{
      listen_sources_with(std::move(apps->sources), audio_routing::meeting_bus_available(routing)),
      std::move(apps->repeated_exes)};
}

}  // namespace kelvra::app::listen
