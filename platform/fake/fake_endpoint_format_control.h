#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/endpoint_format_control.h"

namespace kelvra::platform {

// In-memory endpoint formats for tests: what the test puts in is what a
// reading returns, with failures and odd readbacks on request. Thread-safe.
class FakeEndpointFormatControl final : public EndpointFormatControl {
 public:
  struct SetCall {
    std::string endpoint_id;
    WaveFormat device;
    WaveFormat mix;
  };

  Result<WaveFormat> device_format(std::string_view endpoint_id) override;
  Result<WaveFormat> mix_format(std::string_view endpoint_id) override;
  Status set_device_format(std::string_view endpoint_id, const WaveFormat& device, const WaveFormat& mix) override;
  bool supports_exclusive(std::string_view endpoint_id, const WaveFormat& format) override;

  void add_endpoint(const std::string& id, const WaveFormat& device, const WaveFormat& mix);
  // Exclusive support: every format unless a filter is given.
  void set_exclusive_filter(const std::string& id, std::function<bool(const WaveFormat&)> accepts);
  // Every set on the endpoint fails with `error`, changing nothing.
  void fail_sets(const std::string& id, Error error);
  // Once a set succeeded on the endpoint, its device format reads back as
  // `format` whatever was set.
  void read_back_after_set(const std::string& id, const WaveFormat& format);
  // Called after every successful set, outside the fake's lock.
  void on_set(std::function<void(const SetCall&)> observer);

  std::vector<SetCall> sets() const;
  std::vector<std::string> exclusive_queries() const;  // endpoint ids, in order

 private:
  struct Endpoint {
    WaveFormat device;
    WaveFormat mix;
    std::function<bool(const WaveFormat&)> accepts;
    std::optional<Error> set_failure;
    std::optional<WaveFormat> readback;
    bool was_set = false;
  };

  mutable std::mutex mutex_;
  std::map<std::string, Endpoint, std::less<>> endpoints_;
  std::vector<SetCall> sets_;
  std::vector<std::string> exclusive_queries_;
  std::function<void(const SetCall&)> observer_;
};

}  // namespace kelvra::platform
