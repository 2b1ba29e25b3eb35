#include "audio-routing/cable_loading.h"

#include <fmt/format.h>
#include <pulse/def.h>

#include <algorithm>
#include <optional>

#include "base/ascii.h"
#include "base/environment.h"
#include "base/log.h"
#include "platform/linux/file_lock.h"
#include "platform/linux/pulse_loaded_modules.h"
#include "platform/linux/user_runtime_folder.h"

namespace kelvra::driver_setup {
namespace {

using platform::PulseServerState;
using platform::PulseSink;
using platform::PulseSource;

constexpr std::string_view hardware_id_property = "kelvra.cable.hwid";
// Another maker's check and load take well under a second; a server that
// stopped answering ends theirs within its own request limits.
constexpr auto cable_lock_wait = std::chrono::seconds(15);

Failure<Error> step_failed(std::string_view step, const Error& error) {
  return fail(error.kind, pulse_step_error(step, error));
}

Failure<Error> step_found_nothing(std::string_view step) {
  return fail(ErrorKind::Io, fmt::format("{}: PulseAudio error {}", step, static_cast<int>(PA_ERR_NOENTITY)));
}

const PulseSource* monitor_of(const PulseServerState& state, const PulseSink& sink) {
  for (const PulseSource& source : state.sources) {
    if (source.monitor_of_sink == sink.index) return &source;
  }
  return nullptr;
}

// A remap source fed by `monitor`.
bool has_capture_end(const PulseServerState& state, const PulseSource& monitor) {
  return std::any_of(state.sources.begin(), state.sources.end(), [&](const PulseSource& source) {
    return platform::remap_master_of(state, source) == monitor.name;
  });
}

std::optional<Status> existing_cable(const PulseServerState& state, std::string_view hardware_id,
                                     std::string_view unhealthy_text) {
  for (const PulseSink& sink : state.sinks) {
    const auto id = sink.properties.find(hardware_id_property);
    if (id == sink.properties.end() || !equals_ignoring_ascii_case(id->second, hardware_id)) continue;
    const PulseSource* monitor = monitor_of(state, sink);
    if (monitor != nullptr && has_capture_end(state, *monitor)) return Status{};
    return Status(fail(ErrorKind::Refused, std::string(unhealthy_text)));
  }
  return std::nullopt;
}

const PulseSink* sink_of_module(const PulseServerState& state, std::uint32_t module) {
  for (const PulseSink& sink : state.sinks) {
    if (sink.owner_module == module) return &sink;
  }
  return nullptr;
}

const PulseSource* source_of_module(const PulseServerState& state, std::uint32_t module) {
  for (const PulseSource& source : state.sources) {
    if (source.owner_module == module && !source.monitor_of_sink) return &source;
  }
  return nullptr;
}

bool name_taken(const PulseServerState& state, std::string_view name) {
  const auto named = [&](const auto& device) { return device.name == name; };
  return std::any_of(state.sinks.begin(), state.sinks.end(), named) ||
         std::any_of(state.sources.begin(), state.sources.end(), named);
}

// `name`, or the first of name.2, name.3, ... that no sink or source has
// (nor its monitor, for a sink). PulseAudio renames a clashing sink itself;
// PipeWire keeps both under one name, and a monitor named in master= could
// then be either.
std::string free_name(const PulseServerState& state, const std::string& name, bool with_monitor) {
  const auto taken = [&](const std::string& candidate) {
    return name_taken(state, candidate) || (with_monitor && name_taken(state, candidate + ".monitor"));
  };
  if (!taken(name)) return name;
  for (int suffix = 2; suffix < 100; ++suffix) {
    std::string candidate = fmt::format("{}.{}", name, suffix);
    if (!taken(candidate)) return candidate;
  }
  return name;
}

// Unloads, newest first, what one run loaded, unless the run succeeded.
class LoadedModules {
 public:
  explicit LoadedModules(const platform::PulseClient& server) : server_(server) {}
  ~LoadedModules() {
    if (kept_) return;
    for (auto index = loaded_.rbegin(); index != loaded_.rend(); ++index) (void)server_.unload_module(*index);
  }
  LoadedModules(const LoadedModules&) = delete;
  LoadedModules& operator=(const LoadedModules&) = delete;

  void add(std::uint32_t index) { loaded_.push_back(index); }
  void keep() { kept_ = true; }

 private:
  const platform::PulseClient& server_;
  std::vector<std::uint32_t> loaded_;
  bool kept_ = false;
};

}  // namespace

std::string pulse_step_error(std::string_view step, const Error& error) {
  // The client puts "PulseAudio error <code>" in the detail of a server's
  // refusal; a timeout or a lost connection has only its text.
  return fmt::format("{}: {}", step, error.detail.empty() ? error.user_text : error.detail);
}

// Two makers that both found the cable missing would both load it, and
// PipeWire keeps two sinks of one name.
Result<CableMaking> lock_cable_making(const CableDefinition& cable) {
  auto folder = platform::user_runtime_folder(Environment::system());
  if (!folder) {
    log::failure("KELVRA_CABLES no lock across programs: {}", folder.error().user_text);
    return CableMaking(nullptr);
  }
  auto lock = platform::FileLock::take(*folder / fmt::format("kelvra-cable-{}.lock", cable.hardware_id), cable_lock_wait);
  if (!lock && lock.error().kind == ErrorKind::Refused) {
    return fail(ErrorKind::Timeout, "lock cable setup: another program is still setting up the cable", lock.error().user_text);
  }
  if (!lock) return fail(std::move(lock.error()));
  return CableMaking(std::move(lock.value()));
}

Result<bool> load_cable(const CableDefinition& cable, const platform::PulseClient& server,
                        std::string_view unhealthy_text) {
  auto making = lock_cable_making(cable);
  if (!making) return fail(std::move(making.error()));
  return load_cable(*making, cable, server, unhealthy_text);
}

Result<bool> load_cable(const CableMaking&, const CableDefinition& cable, const platform::PulseClient& server,
                        std::string_view unhealthy_text) {
  auto before = server.read_state();
  if (!before) return step_failed("enumerate audio adapters", before.error());
  if (auto existing = existing_cable(*before, cable.hardware_id, unhealthy_text)) {
    if (!*existing) return fail(std::move(existing->error()));
    return false;
  }

  CableDefinition named = cable;
  named.sink_name = free_name(*before, cable.sink_name, true);
  named.source_name = free_name(*before, cable.source_name, false);
  LoadedModules loaded(server);
  auto sink_module = server.load_module("module-null-sink", null_sink_arguments(named));
  if (!sink_module) return step_failed("create cable device", sink_module.error());
  loaded.add(*sink_module);

  // The server may have renamed the sink on a clash, so find it by owner.
  auto created = server.read_state();
  if (!created) return step_failed("register cable device", created.error());
  const PulseSink* sink = sink_of_module(*created, *sink_module);
  const PulseSource* monitor = sink != nullptr ? monitor_of(*created, *sink) : nullptr;
  // The monitor's name goes into the arguments as it stands.
  if (monitor == nullptr || !is_module_argument_name(monitor->name)) return step_found_nothing("register cable device");
  auto source_module = server.load_module("module-remap-source", remap_source_arguments(named, monitor->name));
  if (!source_module) return step_failed("register cable device", source_module.error());
  loaded.add(*source_module);

  auto after = server.read_state();
  if (!after) return step_failed("install signed cable", after.error());
  if (sink_of_module(*after, *sink_module) == nullptr || source_of_module(*after, *source_module) == nullptr) {
    return step_found_nothing("install signed cable");
  }
  loaded.keep();
  return false;
}

}  // namespace kelvra::driver_setup
