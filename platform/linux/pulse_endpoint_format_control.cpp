/*
 * Reads and changes the sample format of PulseAudio endpoints. To set a format, it unloads the
 * module behind the endpoint and loads it again with the same name and properties but the new
 * layout. All of this is planned from one reading of the server, including the module arguments
 * that would bring the old state back, before the first module is unloaded. Only null sinks and
 * remap sources can be changed this way, while reading a format works for any sink or non-monitor
 * source whose sample format is in the table.
 */
#include "platform/linux/pulse_endpoint_format_control.h"

#include <pulse/def.h>
#include <pulse/sample.h>

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "platform/linux/pulse_loaded_modules.h"
#include "platform/linux/pulse_module_arguments.h"

namespace kelvra::platform {
namespace {

constexpr std::string_view null_sink_module = "module-null-sink";
constexpr std::string_view remap_source_module = "module-remap-source";

struct SampleFormatName {
  std::string_view pulse;
  std::uint16_t format_tag;
  std::uint16_t bits;
};

// Searched from both sides: by name when a format is read, by tag and bits when one is set. No
// name and no pair of tag and bits occurs twice, so a translation there and back gives the same
// row; a new row must keep that.
constexpr std::array<SampleFormatName, 7> sample_formats{{
    {"u8", wave_format_pcm, 8},
    {"s16le", wave_format_pcm, 16},
    {"s24le", wave_format_pcm, 24},
    {"s32le", wave_format_pcm, 32},
    {"float32le", wave_format_ieee_float, 32},
    {"aLaw", wave_format_alaw, 8},
    {"uLaw", wave_format_mulaw, 8},
}};

// Gives a refusal decided in this code the same form as one that came from the server.
Failure<Error> server_error(int code) { return fail(pulse_server_error(code)); }

// A sink, or a source that is no sink's monitor, of that name.
struct Endpoint {
  // At most one of the two is set, and both are null when nothing was found. They point into the
  // state that was searched and must not outlive it.
  const PulseSink* sink = nullptr;
  const PulseSource* source = nullptr;
};

Endpoint find_endpoint(const PulseServerState& state, std::string_view id) {
  for (const PulseSink& sink : state.sinks) {
    if (sink.name == id) return {&sink, nullptr};
  }
  for (const PulseSource& source : state.sources) {
    // A monitor is passed over, so asking for one by name ends as not found.
    if (source.name == id && !source.monitor_of_sink) return {nullptr, &source};
  }
  return {};
}

// Index and name must both match: a sink made by some other module has an owner too, but could not
// be loaded again as a null sink.
const PulseModule* module_named(const PulseServerState& state, std::optional<std::uint32_t> index,
                                std::string_view name) {
  if (!index) return nullptr;
  for (const PulseModule& module : state.modules) {
    if (module.index == *index && module.name == name) return &module;
  }
  return nullptr;
}

std::string master_of(const PulseServerState& state, const PulseSource& source) {
  return remap_master_of(state, source).value_or(std::string());
}

// " <key>=<value as the module was given it>", or nothing when it was given
// none. The module's own argument, not the endpoint's properties: a server
// adds properties of its own (PipeWire's node ids and groups among them)
// that must not be handed to a new module, and the text goes back as the
// server read it once, escapes and all.
std::string properties_argument(const PulseModule& module, std::string_view key) {
  const std::optional<ModuleArgument> given = module_argument(module.argument, key);
  return given ? fmt::format(" {}={}", key, given->text) : std::string();
}

struct SampleSpec {
  std::string format;
  std::uint32_t rate_hz = 0;
  unsigned channels = 0;
};

// Refuses zero and anything above libpulse's own limits for channels and rate, so such a layout is
// turned down before a module is unloaded for it.
std::optional<SampleSpec> spec_of(const WaveFormat& format) {
  auto name = sample_format_of_wave_format(format);
  if (!name || format.channels() == 0 || format.channels() > PA_CHANNELS_MAX || format.rate_hz() == 0 ||
      format.rate_hz() > PA_RATE_MAX) {
    return std::nullopt;
  }
  return SampleSpec{std::move(*name), format.rate_hz(), format.channels()};
}

// The layout a sink or source has now, used to load it again as it was. Nothing is checked against
// the table, so a format without a row there is passed on by its server name.
template <class Device>
SampleSpec spec_of(const Device& device) {
  return {device.sample_format, device.rate_hz, device.channels};
}

// One module to load: its name and arguments.
struct ModuleLoad {
  std::string_view module;
  std::string argument;
};

// A sink "cable" at s16le, 48000 Hz and 2 channels gives "sink_name=cable format=s16le rate=48000
// channels=2", followed by the module's own sink_properties if it had some. Name and format go in
// without quotes, hence the check on both before the text is built.
std::optional<ModuleLoad> null_sink_load(const PulseSink& sink, const PulseModule& module,
                                         const SampleSpec& sample_layout) {
  if (!is_module_argument_name(sink.name) || !is_module_argument_name(sample_layout.format)) return std::nullopt;
  return ModuleLoad{null_sink_module,
                    fmt::format("sink_name={} format={} rate={} channels={}{}", sink.name, sample_layout.format,
                                sample_layout.rate_hz, sample_layout.channels,
                                properties_argument(module, "sink_properties"))};
}

std::optional<ModuleLoad> remap_source_load(const PulseSource& source, const PulseModule& module,
                                            std::string_view master, const SampleSpec& sample_layout) {
  // The master's name is written into the arguments as well, so it has to pass the same check as
  // the source's own name.
  if (!is_module_argument_name(source.name) || !is_module_argument_name(master) ||
      !is_module_argument_name(sample_layout.format)) {
    return std::nullopt;
  }
  return ModuleLoad{remap_source_module,
                    fmt::format("source_name={} master={} format={} rate={} channels={}{}", source.name, master,
                                sample_layout.format, sample_layout.rate_hz, sample_layout.channels,
                                properties_argument(module, "source_properties"))};
}

// Swaps modules: unloads `old_modules` (newest first as given), loads
// `loads` in order; when a load fails, unloads what this call loaded and
// loads `fallback` instead, so the endpoints come back as they were.
Status swap_modules(const PulseClient& client, const std::vector<std::uint32_t>& old_modules,
                    const std::vector<ModuleLoad>& loads, const std::vector<ModuleLoad>& fallback) {
  for (const std::uint32_t index : old_modules) {
    if (auto unloaded = client.unload_module(index); !unloaded) return unloaded;
  }
  std::vector<std::uint32_t> loaded;
  for (const ModuleLoad& load : loads) {
    auto index = client.load_module(std::string(load.module), load.argument);
    if (index) {
      loaded.push_back(*index);
      continue;
    }
    // Newest first, so a remap source goes before the sink it hangs on. With loads of a sink and
    // remaps A and B where B fails, A and the sink are unloaded, then the fallback is loaded in
    // order. The results are ignored because the caller is to get the error of the load that
    // failed.
    for (auto done = loaded.rbegin(); done != loaded.rend(); ++done) (void)client.unload_module(*done);
    for (const ModuleLoad& again : fallback) (void)client.load_module(std::string(again.module), again.argument);
    return fail(index.error());
  }
  return {};
}

Status reload_sink(const PulseClient& client, const PulseServerState& state, const PulseSink& sink,
                   const SampleSpec& sample_layout) {
  const PulseModule* module = module_named(state, sink.owner_module, null_sink_module);
  if (module == nullptr) return server_error(PA_ERR_NOTSUPPORTED);
  // The reloaded sink's monitor has the same name as long as the sink does.
  std::string monitor;
  for (const PulseSource& source : state.sources) {
    // A source that monitors nothing holds an empty optional, which never equals an index, not
    // even 0.
    if (source.monitor_of_sink == sink.index) monitor = source.name;
  }

  // The remap sources on the monitor go with the sink; they come back at
  // their own formats on the new sink's monitor.
  std::vector<std::uint32_t> old_modules;
  std::vector<ModuleLoad> remaps;
  for (const PulseSource& source : state.sources) {
    // The empty name is ruled out first: master_of gives empty text for a source without a master,
    // and the two would compare equal.
    if (monitor.empty() || source.monitor_of_sink || master_of(state, source) != monitor) continue;
    const PulseModule* remap = module_named(state, source.owner_module, remap_source_module);
    // Every refusal in this function comes before swap_modules, so the server still has all its
    // modules when one is returned.
    if (remap == nullptr) return server_error(PA_ERR_NOTSUPPORTED);
    auto load = remap_source_load(source, *remap, monitor, spec_of(source));
    if (!load) return server_error(PA_ERR_NOTSUPPORTED);
    old_modules.push_back(remap->index);
    remaps.push_back(std::move(*load));
  }
  // The sink's module goes last, so the remap sources are unloaded while their master still
  // exists.
  old_modules.push_back(module->index);

  auto new_sink = null_sink_load(sink, *module, sample_layout);
  // Same module and name, but the present layout. It is built up front because a sink whose old
  // arguments cannot be written could not be restored after a failed load.
  auto old_sink = null_sink_load(sink, *module, spec_of(sink));
  if (!new_sink || !old_sink) return server_error(PA_ERR_INVALID);
  std::vector<ModuleLoad> loads{std::move(*new_sink)};
  std::vector<ModuleLoad> fallback{std::move(*old_sink)};
  // The sink stands first in both lists, since a remap source can only be loaded once its master
  // exists. The remaps are copied, not moved, because both lists need them.
  loads.insert(loads.end(), remaps.begin(), remaps.end());
  fallback.insert(fallback.end(), remaps.begin(), remaps.end());
  return swap_modules(client, old_modules, loads, fallback);
}

// Only the source's own module is swapped, on the same master; the new and the old load differ in
// nothing but the sample layout.
Status reload_remap_source(const PulseClient& client, const PulseServerState& state, const PulseSource& source,
                           const SampleSpec& sample_layout) {
  const PulseModule* module = module_named(state, source.owner_module, remap_source_module);
  if (module == nullptr) return server_error(PA_ERR_NOTSUPPORTED);
  const std::string master = master_of(state, source);
  auto load = remap_source_load(source, *module, master, sample_layout);
  auto old = remap_source_load(source, *module, master, spec_of(source));
  if (!load || !old) return server_error(PA_ERR_INVALID);
  return swap_modules(client, {module->index}, {std::move(*load)}, {std::move(*old)});
}

}  // namespace

// Only the name decides: "s16le" at 48000 Hz with 2 channels gives a plain PCM format of 16 bits,
// while "s16be" has no row and gives nothing. Rate and channels are passed on unchecked.
std::optional<WaveFormat> wave_format_of_sample_spec(std::string_view sample_format, std::uint32_t rate_hz,
                                                     std::uint8_t channels) {
  for (const SampleFormatName& known : sample_formats) {
    if (known.pulse == sample_format) return WaveFormat::plain(known.format_tag, channels, rate_hz, known.bits);
  }
  return std::nullopt;
}

std::optional<std::string> sample_format_of_wave_format(const WaveFormat& format) {
  // Extension bytes can change what a format means beyond its tag and bits, so such a format is
  // not matched by those two alone.
  if (format.extension_bytes() != 0) return std::nullopt;
  for (const SampleFormatName& known : sample_formats) {
    // Neither value is enough alone: the PCM tag has four rows, and 32 bits fits both "s32le" and
    // "float32le".
    if (known.format_tag == format.format_tag() && known.bits == format.bits_per_sample()) {
      return std::string(known.pulse);
    }
  }
  return std::nullopt;
}

PulseEndpointFormatControl::PulseEndpointFormatControl(PulseClient client) : client_(std::move(client)) {}

Result<WaveFormat> PulseEndpointFormatControl::device_format(std::string_view endpoint_id) {
  auto state = client_.read_state();
  if (!state) return fail(state.error());
  const Endpoint endpoint = find_endpoint(*state, endpoint_id);
  // Stays empty when the endpoint exists but its sample format has no row in the table, which is
  // reported differently from an unknown endpoint.
  std::optional<WaveFormat> format;
  if (endpoint.sink != nullptr) {
    format = wave_format_of_sample_spec(endpoint.sink->sample_format, endpoint.sink->rate_hz, endpoint.sink->channels);
  } else if (endpoint.source != nullptr) {
    format = wave_format_of_sample_spec(endpoint.source->sample_format, endpoint.source->rate_hz,
                                        endpoint.source->channels);
  } else {
    return server_error(PA_ERR_NOENTITY);
  }
  if (!format) return fail(ErrorKind::NotSupported, "Audio format was empty");
  return std::move(*format);
}

// The server mixes every stream of an endpoint into its sample layout.
Result<WaveFormat> PulseEndpointFormatControl::mix_format(std::string_view endpoint_id) {
  return device_format(endpoint_id);
}

// The mix format follows the device format here, so only that one is applied.
Status PulseEndpointFormatControl::set_device_format(std::string_view endpoint_id, const WaveFormat& device,
                                                     const WaveFormat&) {
  // Translated before the server is read, so a format without a PulseAudio name costs no
  // connection.
  const std::optional<SampleSpec> sample_layout = spec_of(device);
  if (!sample_layout) return server_error(PA_ERR_NOTSUPPORTED);
  auto state = client_.read_state();
  if (!state) return fail(state.error());
  const Endpoint endpoint = find_endpoint(*state, endpoint_id);
  if (endpoint.sink != nullptr) return reload_sink(client_, *state, *endpoint.sink, *sample_layout);
  if (endpoint.source != nullptr) return reload_remap_source(client_, *state, *endpoint.source, *sample_layout);
  return server_error(PA_ERR_NOENTITY);
}

// Applies the conditions set_device_format starts from: a format that can be named, and an
// endpoint made by one of the two reloadable modules. Nothing is changed on the server, and a
// failed reading counts as no. A yes is no promise, since the reload can still be refused.
bool PulseEndpointFormatControl::supports_exclusive(std::string_view endpoint_id, const WaveFormat& format) {
  if (!spec_of(format)) return false;
  auto state = client_.read_state();
  if (!state) return false;
  const Endpoint endpoint = find_endpoint(*state, endpoint_id);
  if (endpoint.sink != nullptr) return module_named(*state, endpoint.sink->owner_module, null_sink_module) != nullptr;
  if (endpoint.source != nullptr) {
    return module_named(*state, endpoint.source->owner_module, remap_source_module) != nullptr;
  }
  return false;
}

}  // namespace kelvra::platform
