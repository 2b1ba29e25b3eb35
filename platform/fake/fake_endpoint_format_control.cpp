/*
 * Keeps a device format and a mix format per endpoint id, which a successful set replaces
 * together. The test prepares endpoints first and can then attach a filter, a failure or a
 * readback to each. Sets and exclusive queries are logged in call order, and one mutex guards all
 * of this state.
 */
#include "platform/fake/fake_endpoint_format_control.h"

namespace kelvra::platform {
namespace {

Failure<Error> no_such_endpoint() { return fail(ErrorKind::NotSupported, "No such entity"); }

}  // namespace

Result<WaveFormat> FakeEndpointFormatControl::device_format(std::string_view endpoint_id) {
  std::lock_guard lock(mutex_);
  const auto endpoint = endpoints_.find(endpoint_id);
  if (endpoint == endpoints_.end()) return no_such_endpoint();
  const Endpoint& found = endpoint->second;
  // The readback takes effect only after a successful set; until then the stored format is
  // returned. The mix format is never overridden.
  if (found.was_set && found.readback) return *found.readback;
  return found.device;
}

Result<WaveFormat> FakeEndpointFormatControl::mix_format(std::string_view endpoint_id) {
  std::lock_guard lock(mutex_);
  const auto endpoint = endpoints_.find(endpoint_id);
  if (endpoint == endpoints_.end()) return no_such_endpoint();
  return endpoint->second.mix;
}

Status FakeEndpointFormatControl::set_device_format(std::string_view endpoint_id, const WaveFormat& device,
                                                    const WaveFormat& mix) {
  SetCall call{std::string(endpoint_id), device, mix};
  std::function<void(const SetCall&)> observer;
  {
    std::lock_guard lock(mutex_);
    const auto endpoint = endpoints_.find(endpoint_id);
    if (endpoint == endpoints_.end()) return no_such_endpoint();
    Endpoint& found = endpoint->second;
    // Returns before anything is stored, so a failed set is neither logged nor reported to the
    // observer.
    if (found.set_failure) return fail(*found.set_failure);
    found.device = device;
    found.mix = mix;
    found.was_set = true;
    sets_.push_back(call);
    observer = observer_;
  }
  // Called from a copy once the lock is released, so the observer may call this object, even
  // on_set, without deadlock.
  if (observer) observer(call);
  return {};
}

bool FakeEndpointFormatControl::supports_exclusive(std::string_view endpoint_id, const WaveFormat& format) {
  std::lock_guard lock(mutex_);
  // Logged before the lookup, so queries for unknown endpoints appear too.
  exclusive_queries_.emplace_back(endpoint_id);
  const auto endpoint = endpoints_.find(endpoint_id);
  if (endpoint == endpoints_.end()) return false;
  // The filter runs under the lock and must not call this object.
  return !endpoint->second.accepts || endpoint->second.accepts(format);
}

void FakeEndpointFormatControl::add_endpoint(const std::string& id, const WaveFormat& device, const WaveFormat& mix) {
  std::lock_guard lock(mutex_);
  // Adding an existing id starts it afresh: its filter, failure and readback are dropped, while
  // the logs stay.
  endpoints_.insert_or_assign(id, Endpoint{device, mix, nullptr, std::nullopt, std::nullopt, false});
}

void FakeEndpointFormatControl::set_exclusive_filter(const std::string& id,
                                                     std::function<bool(const WaveFormat&)> accepts) {
  std::lock_guard lock(mutex_);
  // at() throws std::out_of_range for an unknown id, so add_endpoint has to come first.
  endpoints_.at(id).accepts = std::move(accepts);
}

void FakeEndpointFormatControl::fail_sets(const std::string& id, Error error) {
  std::lock_guard lock(mutex_);
  endpoints_.at(id).set_failure = std::move(error);
}

void FakeEndpointFormatControl::read_back_after_set(const std::string& id, const WaveFormat& format) {
  std::lock_guard lock(mutex_);
  endpoints_.at(id).readback = format;
}

void FakeEndpointFormatControl::on_set(std::function<void(const SetCall&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<FakeEndpointFormatControl::SetCall> FakeEndpointFormatControl::sets() const {
  std::lock_guard lock(mutex_);
  return sets_;
}

std::vector<std::string> FakeEndpointFormatControl::exclusive_queries() const {
  std::lock_guard lock(mutex_);
  return exclusive_queries_;
}

}  // namespace kelvra::platform
