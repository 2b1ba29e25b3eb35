#pragma once

// A virtual cable loaded the way the fixture loads its own: a null sink with
// the cable's identity and a remap source on its monitor, named
// `sink_name` and `sink_name + "_output"`. For daemons of a test's own.

#include <string>

#include "testing/pulse/private_pulse.h"

namespace kelvra::testing {

struct TestCableOptions {
  std::string sink_name{};
  std::string hardware_id{};  // "kelvra.cable.hwid"; empty: none
  std::string description = "Test Cable";
  unsigned rate = 48000;
  unsigned channels = 2;
  bool speaker = false;       // "device.form_factor=speaker" on the sink
  bool remap_source = true;  // the capture end
};

// Loads the cable's modules on `server`; unloads them when it goes.
class TestCable {
 public:
  TestCable(std::string server, TestCableOptions options) : server_(std::move(server)), options_(std::move(options)) {
    std::string properties = "device.description='" + options_.description + "'";
    if (!options_.hardware_id.empty()) properties += " kelvra.cable.hwid=" + options_.hardware_id;
    if (options_.speaker) properties += " device.form_factor=speaker";
    sink_module_ = load({"module-null-sink", "sink_name=" + options_.sink_name, "rate=" + std::to_string(options_.rate),
                         "channels=" + std::to_string(options_.channels), "sink_properties=\"" + properties + "\""});
    if (sink_module_ < 0 || !options_.remap_source) return;
    std::string source_properties = "device.description='" + options_.description + " Output'";
    if (!options_.hardware_id.empty()) source_properties += " kelvra.cable.hwid=" + options_.hardware_id;
    source_module_ = load({"module-remap-source", "source_name=" + capture_id(), "master=" + options_.sink_name + ".monitor",
                           "source_properties=\"" + source_properties + "\""});
    if (on_pipewire() && loaded() && !(wait_until_listed(options_.sink_name, server_) &&
                                       (!options_.remap_source || wait_until_listed(capture_id(), server_)))) {
      log_ += "the cable's devices were never listed\n";
      listed_ = false;
    }
  }
  ~TestCable() {
    unload(source_module_);
    unload(sink_module_);
  }
  TestCable(const TestCable&) = delete;
  TestCable& operator=(const TestCable&) = delete;

  bool loaded() const { return listed_ && sink_module_ >= 0 && (source_module_ >= 0 || !options_.remap_source); }
  const std::string& render_id() const { return options_.sink_name; }
  std::string capture_id() const { return options_.sink_name + "_output"; }
  const std::string& log() const { return log_; }

 private:
  int load(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "load-module");
    const ProgramResult loaded = pactl(arguments, server_);
    log_ += loaded.err;
    return loaded.exit_code == 0 ? std::stoi(loaded.out) : -1;
  }
  void unload(int module) {
    if (module >= 0) pactl({"unload-module", std::to_string(module)}, server_);
  }

  std::string server_;
  TestCableOptions options_;
  std::string log_;
  int sink_module_ = -1;
  int source_module_ = -1;
  bool listed_ = true;
};

}  // namespace kelvra::testing
