/*
 * Holds the fake and the PulseAudio EndpointFormatControl to the same behaviour: formats that were
 * set can be read back, and unknown endpoints fail. Each test builds a new harness with both ends
 * of one cable set up at a known format, so changes made by one test do not reach the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/endpoint_format_control.h"
#include "platform/fake/fake_endpoint_format_control.h"
#include "platform/linux/pulse_endpoint_format_control.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"

namespace kelvra::platform {
namespace {

const WaveFormat pcm16_44k = WaveFormat::plain(wave_format_pcm, 2, 44100, 16);

// A cable "contract" at stereo 16-bit 44.1 kHz: render "contract", capture
// "contract_output".
class FormatHarness {
 public:
  virtual ~FormatHarness() = default;
  virtual EndpointFormatControl& control() = 0;
};

class FakeHarness final : public FormatHarness {
 public:
  FakeHarness() {
    fake_.add_endpoint("contract", pcm16_44k, pcm16_44k);
    fake_.add_endpoint("contract_output", pcm16_44k, pcm16_44k);
  }
  EndpointFormatControl& control() override { return fake_; }

 private:
  FakeEndpointFormatControl fake_;
};

class PulseHarness final : public FormatHarness {
 public:
  // The members are built in the order of their declaration: the cable is loaded into the daemon,
  // and the control connects to the same server, so daemon_ must stay first.
  PulseHarness() : daemon_({.cables = false}), cable_(daemon_.server(), {.sink_name = "contract", .hardware_id = {}, .description = "Contract", .rate = 44100}),
                   control_(PulseClient(daemon_.server())) {}
  EndpointFormatControl& control() override { return control_; }

 private:
  testing::PrivatePulseDaemon daemon_;
  testing::TestCable cable_;
  PulseEndpointFormatControl control_;
};

class EndpointFormatControlContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "Fake") {
      harness = std::make_unique<FakeHarness>();
    } else {
      harness = std::make_unique<PulseHarness>();
    }
  }
  std::unique_ptr<FormatHarness> harness;
};

TEST_P(EndpointFormatControlContract, ReadsBackWhatWasSetOnEitherEnd) {
  EndpointFormatControl& control = harness->control();
  // Both ends share one harness, so the second round also shows that setting "contract" left
  // "contract_output" at its first format, wherever the check of the starting format runs.
  for (const char* id : {"contract", "contract_output"}) {
    SCOPED_TRACE(id);
    // Cannot hold on PipeWire: its service reports every node as float32le
    // and runs a remap source at 48 kHz whatever its master's rate.
    if (!testing::on_pipewire() || GetParam() == "Fake") {
      EXPECT_EQ(value_of(control.device_format(id)), pcm16_44k);
      EXPECT_EQ(value_of(control.mix_format(id)), pcm16_44k);
    }
    // Encoding, rate and sample size all differ from pcm16_44k, so where the starting format was
    // checked, a set that changes nothing is caught below.
    const WaveFormat wanted = WaveFormat::plain(wave_format_ieee_float, 2, 48000, 32);
    EXPECT_TRUE(control.supports_exclusive(id, wanted));
    // The device and mix formats are given in one call but read back separately, so both have to
    // take effect.
    ASSERT_TRUE(control.set_device_format(id, wanted, wanted).ok());
    EXPECT_EQ(value_of(control.device_format(id)), wanted);
    EXPECT_EQ(value_of(control.mix_format(id)), wanted);
  }
}

TEST_P(EndpointFormatControlContract, AnUnknownEndpointFails) {
  EndpointFormatControl& control = harness->control();
  EXPECT_FALSE(control.device_format("nowhere").ok());
  EXPECT_FALSE(control.mix_format("nowhere").ok());
  EXPECT_FALSE(control.set_device_format("nowhere", pcm16_44k, pcm16_44k).ok());
  EXPECT_FALSE(control.supports_exclusive("nowhere", pcm16_44k));
}

INSTANTIATE_TEST_SUITE_P(Implementations, EndpointFormatControlContract, ::testing::Values("Fake", "Pulse"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelvra::platform
