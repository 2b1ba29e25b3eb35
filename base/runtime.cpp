#include "base/runtime.h"

#include "base/check.h"
#include "base/thread_name.h"

namespace kelvra {

Runtime::Runtime(std::string name)
    : name_(std::move(name)), work_(boost::asio::make_work_guard(context_)) {
  thread_ = std::thread([this] {
    set_current_thread_name(name_);
    context_.run();
  });
}

Runtime::~Runtime() {
  stop();
  join();
}

void Runtime::stop() {
  work_.reset();
  context_.stop();
}

void Runtime::join() {
  KELVRA_CHECK(std::this_thread::get_id() != thread_.get_id(), "a runtime cannot join itself");
  if (thread_.joinable()) thread_.join();
}

}  // namespace kelvra
