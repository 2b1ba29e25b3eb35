/*
 * Works out whether the two virtual cables are installed and usable, and which endpoints are their
 * ends. A detection reads the device tree, picks the driver nodes out of it, lists the audio
 * endpoints, and ties the two together by climbing from an endpoint to its driver.
 * cable_status_for runs once per cable on the same tree and list, and its outcomes fill the
 * result. cable_signature condenses a result into a string, so that two detections can be
 * compared.
 */
#include "audio-routing/cable_detection.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "audio-routing/routing_failure_texts.h"
#include "base/ascii.h"

namespace kelvra::audio_routing {
namespace {

using audio::AudioDevice;
using audio::StreamDirection;
using platform::DeviceNode;
using platform::DeviceTree;

constexpr int tree_reading_attempts = 3;
// Bounds both climbs through the tree, so a loop in the parent links cannot keep either going for
// ever.
constexpr int max_parent_levels = 8;

bool is_cable_identity(std::string_view hardware_id) {
  return equals_ignoring_ascii_case(hardware_id, vb_cable_hardware_id) ||
         equals_ignoring_ascii_case(hardware_id, hifi_cable_hardware_id);
}

bool is_started(const DeviceNode& node) {
  // A node without a status counts as not started, and so does one with any problem code.
  return node.status && node.status->problem == 0 && node.status->started;
}

std::vector<CableDriverNode> cable_driver_nodes(const DeviceTree& tree) {
  std::vector<CableDriverNode> found;
  for (const DeviceNode& node : tree.nodes) {
    // An endpoint may carry its driver's identity too, but it is not a
    // driver: only the nodes the endpoints hang below are.
    if (!node.hardware_ids || node.endpoint_id) continue;
    // A node that names an identity twice yields two records.
    for (const std::string& id : *node.hardware_ids) {
      // Keeps the spelling found in the tree, so later comparisons with an identity have to ignore
      // case as well.
      if (is_cable_identity(id)) found.push_back({id, node.instance_id, is_started(node)});
    }
  }
  return found;
}

// Only the parents at levels 1 to 8 count, not the endpoint's own node; a
// monitor is never a cable endpoint (it mirrors its sink, and counting it
// would make every cable's capture end ambiguous).
bool endpoint_below_driver(const DeviceTree& tree, std::string_view endpoint_id, std::string_view driver) {
  const DeviceNode* node = tree.find_endpoint(endpoint_id);
  if (node == nullptr || node->mirror) return false;
  for (int level = 1; level <= max_parent_levels; ++level) {
    node = tree.parent_of(*node);
    if (node == nullptr) return false;
    // An exact comparison will do, since driver is an instance id copied from a node of this same
    // tree.
    if (node->instance_id == driver) return true;
  }
  return false;
}

bool is_speaker_form_factor(platform::CableDriver& cables, std::string_view identity, const AudioDevice& record) {
  // Only the render end of the VB cable is put to the test; everything else passes. identity is
  // the constant itself, not text from the tree, so case does not matter here.
  if (identity != vb_cable_hardware_id || record.direction != StreamDirection::Output) return true;
  auto form_factor = cables.endpoint_form_factor(record.id);
  // A form factor that cannot be read counts as not a speaker: the endpoint drops out, and the
  // detection goes on.
  return form_factor && *form_factor == platform::form_factor_speakers;
}

struct CableOutcome {
  CableStatus status;
  std::optional<std::pair<std::string, std::string>> pair;  // render id, capture id
};

// The first condition that holds decides, in this order: no driver, several, restart needed, not
// started, an end missing, several ends, rates that differ, ready. Only the last two return a
// pair, so a cable can need attention and still have its routes known.
CableOutcome cable_status_for(std::string_view identity, const std::vector<CableDriverNode>& drivers,
                              const std::vector<AudioDevice>& records, const DeviceTree& tree,
                              platform::CableDriver& cables) {
  std::vector<const CableDriverNode*> matching;
  for (const CableDriverNode& driver : drivers) {
    if (equals_ignoring_ascii_case(driver.hardware_id, identity)) matching.push_back(&driver);
  }
  if (matching.empty()) return {CableStatus::of(CableStatusKind::NotInstalled), std::nullopt};
  if (matching.size() > 1) {
    return {CableStatus::needs_attention("Duplicate driver devices; check Device Manager"), std::nullopt};
  }
  const CableDriverNode& driver = *matching.front();
  // Has to come before the started test: is_started is false under a problem code, so a driver
  // waiting for a restart would otherwise be reported as not started.
  if (const DeviceNode* node = tree.find(driver.devnode); node && node->status) {
    if (node->status->problem == platform::problem_need_restart || node->status->restart_pending) {
      return {CableStatus::of(CableStatusKind::RestartRequired), std::nullopt};
    }
  }
  if (!driver.started) {
    return {CableStatus::needs_attention("Driver is not started; check Device Manager and restart Windows"),
            std::nullopt};
  }

  std::vector<const AudioDevice*> renders;
  std::vector<const AudioDevice*> captures;
  for (const AudioDevice& record : records) {
    // Ends that are not stereo are left out, so a cable whose only render end has 8 channels is
    // NotReady.
    if (record.channels != 2) continue;
    if (!endpoint_below_driver(tree, record.id, driver.devnode)) continue;
    // Comes last because it may query the cable driver, while the two tests above work on data
    // already read.
    if (!is_speaker_form_factor(cables, identity, record)) continue;
    (record.direction == StreamDirection::Output ? renders : captures).push_back(&record);
  }
  if (renders.empty() || captures.empty()) return {CableStatus::of(CableStatusKind::NotReady), std::nullopt};
  if (renders.size() > 1 || captures.size() > 1) {
    return {CableStatus::needs_attention("Ambiguous cable endpoints; check Device Manager"), std::nullopt};
  }

  const AudioDevice& render = *renders.front();
  const AudioDevice& capture = *captures.front();
  auto pair = std::make_pair(render.id, capture.id);
  // Two rates of 0 are equal but still refused. With 48000 and 44100 the text names both, and the
  // pair goes along.
  if (identity == hifi_cable_hardware_id && (render.rate == 0 || render.rate != capture.rate)) {
    return {CableStatus::needs_attention(fmt::format(
                "Hi-Fi Cable sample rates differ ({} / {} Hz); set both ends to stereo 48 kHz in mmsys.cpl",
                render.rate, capture.rate)),
            std::move(pair)};
  }
  return {CableStatus::of(CableStatusKind::Ready), std::move(pair)};
}

}  // namespace

Result<DeviceTree> read_present_device_tree(platform::CableDriver& cables) {
  // An error ends the loop at once. An empty reading means that the devices changed meanwhile and
  // is tried again without a pause, 3 readings in all.
  for (int attempt = 0; attempt < tree_reading_attempts; ++attempt) {
    auto reading = cables.read_device_tree();
    if (!reading) {
      return fail(ErrorKind::Io, std::string(device_listing_failed_text), reading.error().user_text);
    }
    if (*reading) return std::move(**reading);
  }
  return fail(ErrorKind::Io, std::string(devices_changed_text));
}

Result<WindowsCableDetection> detect_windows_cables(platform::CableDriver& cables,
                                                    AudioControllerRegistry& controllers) {
  auto tree = read_present_device_tree(cables);
  if (!tree) return fail(tree.error());
  const std::vector<CableDriverNode> drivers = cable_driver_nodes(*tree);

  auto endpoints = list_audio_endpoints(controllers);
  if (!endpoints) return fail(endpoints.error());

  CableOutcome vb = cable_status_for(vb_cable_hardware_id, drivers, *endpoints, *tree, cables);
  CableOutcome hifi = cable_status_for(hifi_cable_hardware_id, drivers, *endpoints, *tree, cables);

  WindowsCableDetection detection;
  // tie assigns in the order of the pair, render id first; without a pair the two ids keep their
  // initial values.
  if (vb.pair) std::tie(detection.routes.speak_render_id, detection.routes.speak_capture_id) = *vb.pair;
  if (hifi.pair) std::tie(detection.routes.listen_render_id, detection.routes.listen_capture_id) = *hifi.pair;
  // Moved only after both cables are judged, since cable_status_for reads this list; the pairs
  // hold their own copies of the ids.
  detection.endpoints = std::move(endpoints).value();
  detection.vb_cable = std::move(vb.status);
  detection.hifi_cable = std::move(hifi.status);
  return detection;
}

std::string cable_signature(const WindowsCableDetection& detection) {
  // Unless both cables are ready the signature is empty, so two such detections compare equal
  // whatever their reasons.
  if (detection.vb_cable.kind != CableStatusKind::Ready || detection.hifi_cable.kind != CableStatusKind::Ready) {
    return {};
  }
  std::vector<std::string> parts;
  for (const AudioDevice& record : detection.endpoints) {
    if (routes_contain_endpoint(detection.routes, record.id)) {
      // An end "a" at 48000 Hz in stereo gives "a:48000:2", so a new rate changes the signature
      // even when the ids stay.
      parts.push_back(fmt::format("{}:{}:{}", record.id, record.rate, record.channels));
    }
  }
  // Sorted so that the order in which the devices are listed makes no difference.
  std::sort(parts.begin(), parts.end());
  return fmt::format("{}", fmt::join(parts, "|"));
}

bool is_vb_audio_endpoint(const DeviceTree& tree, std::string_view endpoint_id) {
  const DeviceNode* node = tree.find_endpoint(endpoint_id);
  // The endpoint's own node and its 7 nearest ancestors.
  for (int visited = 0; node != nullptr && visited < max_parent_levels; ++visited) {
    // Either cable's identity will do, and unlike in cable_driver_nodes the one on the endpoint's
    // own node counts.
    if (node->hardware_ids && std::any_of(node->hardware_ids->begin(), node->hardware_ids->end(), is_cable_identity)) {
      return true;
    }
    node = tree.parent_of(*node);
  }
  return false;
}

bool is_vb_audio_endpoint(platform::CableDriver& cables, std::string_view endpoint_id) {
  auto tree = read_present_device_tree(cables);
  // An unreadable tree also gives false, so false does not prove that the endpoint belongs to
  // something else.
  return tree && is_vb_audio_endpoint(*tree, endpoint_id);
}

}  // namespace kelvra::audio_routing
