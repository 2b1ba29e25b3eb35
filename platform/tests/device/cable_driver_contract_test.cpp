/*
 * Runs one set of tests against two CableDriver implementations, the fake and the PulseAudio
 * driver talking to a private daemon, so that both are held to the same behaviour. Each test gets
 * a fresh harness chosen by its parameter, changes the cables through it, and then checks what the
 * driver reports. The tests reach the system through CableHarness alone, so a further
 * implementation needs a harness, a branch in make_harness and a name in the instantiation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/cable_driver.h"
#include "platform/fake/fake_cable_driver.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"

namespace kelvra::platform {
namespace {

// What the suite needs of an implementation: a way to add and remove cables
// as the real system has them, and to lose the system.
class CableHarness {
 public:
  virtual ~CableHarness() = default;
  virtual CableDriver& driver() = 0;
  virtual bool add_cable(const FakeCable& cable) = 0;
  virtual void remove_cable(const std::string& sink_name) = 0;
  virtual void make_unreachable() = 0;
};

class FakeHarness final : public CableHarness {
 public:
  CableDriver& driver() override { return fake_; }
  bool add_cable(const FakeCable& cable) override {
    fake_.add_cable(cable);
    return true;
  }
  void remove_cable(const std::string& sink_name) override { fake_.remove_cable(sink_name); }
  void make_unreachable() override { fake_.set_unreachable(true); }

 private:
  FakeCableDriver fake_;
};

// Member order matters: daemon_ comes first because driver_ is built from its server address, and
// cables_ comes last so that the cables are destroyed while the daemon object still exists.
class PulseHarness final : public CableHarness {
 public:
  PulseHarness() : daemon_({.cables = false}), driver_(PulseClient(daemon_.server())) {}
  CableDriver& driver() override { return driver_; }
  bool add_cable(const FakeCable& cable) override {
    auto loaded = std::make_unique<testing::TestCable>(
        daemon_.server(), testing::TestCableOptions{.sink_name = cable.sink_name,
                                                    .hardware_id = cable.hardware_id,
                                                    .speaker = cable.speaker});
    const bool ok = daemon_.running() && loaded->loaded();
    cables_[cable.sink_name] = std::move(loaded);
    return ok;
  }
  // Removal relies on the TestCable's destructor to take the cable off the server.
  void remove_cable(const std::string& sink_name) override { cables_.erase(sink_name); }
  void make_unreachable() override { daemon_.kill(); }

 private:
  testing::PrivatePulseDaemon daemon_;
  PulseCableDriver driver_;
  std::map<std::string, std::unique_ptr<testing::TestCable>> cables_;
};

std::unique_ptr<CableHarness> make_harness(const std::string& implementation) {
  if (implementation == "Fake") return std::make_unique<FakeHarness>();
  // Any name but "Fake" gets the PulseAudio harness, a misspelt one included.
  return std::make_unique<PulseHarness>();
}

class CableDriverContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { harness = make_harness(GetParam()); }

  // A reading; one that raced with a change is read again.
  DeviceTree read() {
    // Two outcomes are kept apart: an error fails the test, while a success without a value means
    // the tree changed during the reading. Either way there are up to three attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto tree = harness->driver().read_device_tree();
      EXPECT_TRUE(tree.ok()) << tree.error().user_text;
      if (tree.ok() && tree->has_value()) return **tree;
    }
    // ASSERT macros need a function that returns void, so this records a failure and hands back an
    // empty tree; the caller runs on.
    ADD_FAILURE() << "the tree kept changing";
    return {};
  }

  // The pointers lead into `tree`, so the tree must outlive any use of them. Nodes without
  // hardware ids are skipped.
  static std::vector<const DeviceNode*> carrying(const DeviceTree& tree, const std::string& hardware_id) {
    std::vector<const DeviceNode*> found;
    for (const DeviceNode& node : tree.nodes) {
      if (node.hardware_ids && std::count(node.hardware_ids->begin(), node.hardware_ids->end(), hardware_id)) {
        found.push_back(&node);
      }
    }
    return found;
  }

  std::unique_ptr<CableHarness> harness;
};

TEST_P(CableDriverContract, ACableIsAStartedDriverWithItsEndpointsBelow) {
  ASSERT_TRUE(harness->add_cable({.sink_name = "kelvra_contract_cable", .hardware_id = "VBAudioVACWDM"}));
  const DeviceTree tree = read();

  const DeviceNode* render = tree.find_endpoint("kelvra_contract_cable");
  const DeviceNode* capture = tree.find_endpoint("kelvra_contract_cable_output");
  const DeviceNode* monitor = tree.find_endpoint("kelvra_contract_cable.monitor");
  ASSERT_TRUE(render && capture && monitor);
  EXPECT_FALSE(render->mirror);
  EXPECT_FALSE(capture->mirror);
  EXPECT_TRUE(monitor->mirror);
  EXPECT_EQ(tree.parent_of(*monitor), render);

  // The driver, the sink and the capture source carry the identity.
  const auto nodes = carrying(tree, "VBAudioVACWDM");
  ASSERT_EQ(nodes.size(), 3u);
  // Of the three, only the driver node has no endpoint id.
  const auto driver = std::find_if(nodes.begin(), nodes.end(), [](const DeviceNode* node) { return !node->endpoint_id; });
  ASSERT_NE(driver, nodes.end());
  EXPECT_EQ((*driver)->status, (DeviceNodeStatus{.started = true, .restart_pending = false, .problem = 0}));
  EXPECT_EQ(tree.parent_of(*render), *driver);
  // The capture end may sit several levels below the driver, so the parents are climbed; the limit
  // of 8 ends the loop should the links form a cycle.
  int levels = 0;
  const DeviceNode* node = capture;
  while (node != nullptr && node != *driver && levels < 8) {
    node = tree.parent_of(*node);
    ++levels;
  }
  EXPECT_EQ(node, *driver) << "the capture end is not below its driver";

  for (const DeviceNode& each : tree.nodes) {
    if (each.parent) {
      EXPECT_NE(tree.find(*each.parent), nullptr) << each.instance_id;
    }
  }
}

TEST_P(CableDriverContract, FormFactorOnlyWhereTheEndpointReportsOne) {
  ASSERT_TRUE(harness->add_cable({.sink_name = "kelvra_speaker_cable", .hardware_id = "VBAudioVACWDM"}));
  ASSERT_TRUE(harness->add_cable({.sink_name = "kelvra_plain_cable", .hardware_id = "VBAudioHFVAIO", .speaker = false}));
  auto speaker = harness->driver().endpoint_form_factor("kelvra_speaker_cable");
  ASSERT_TRUE(speaker.ok()) << speaker.error().user_text;
  EXPECT_EQ(*speaker, form_factor_speakers);
  // A missing form factor is an error, not a default value: this holds for a cable without
  // `speaker`, for a capture end and for an unknown id.
  EXPECT_FALSE(harness->driver().endpoint_form_factor("kelvra_plain_cable").ok());
  EXPECT_FALSE(harness->driver().endpoint_form_factor("kelvra_speaker_cable_output").ok());
  EXPECT_FALSE(harness->driver().endpoint_form_factor("no_such_endpoint").ok());
}

TEST_P(CableDriverContract, ARemovedCableLeavesNoTrace) {
  ASSERT_TRUE(harness->add_cable({.sink_name = "kelvra_gone_cable", .hardware_id = "VBAudioHFVAIO"}));
  // Counting first proves that the cable was there, so the empty result after the removal means
  // something. The temporary tree lives just long enough for size().
  ASSERT_EQ(carrying(read(), "VBAudioHFVAIO").size(), 3u);
  harness->remove_cable("kelvra_gone_cable");
  const DeviceTree tree = read();
  EXPECT_TRUE(carrying(tree, "VBAudioHFVAIO").empty());
  EXPECT_EQ(tree.find_endpoint("kelvra_gone_cable"), nullptr);
  EXPECT_EQ(tree.find_endpoint("kelvra_gone_cable.monitor"), nullptr);
}

TEST_P(CableDriverContract, AnUnreachableSystemIsAnErrorNotAnEmptyTree) {
  harness->make_unreachable();
  EXPECT_FALSE(harness->driver().read_device_tree().ok());
  EXPECT_FALSE(harness->driver().endpoint_form_factor("anything").ok());
}

// Each value serves as make_harness's argument and as the suffix of the test name, so it must hold
// just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Implementations, CableDriverContract, ::testing::Values("Fake", "PulseAudio"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace kelvra::platform
