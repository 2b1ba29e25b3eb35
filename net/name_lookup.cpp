#include "net/name_lookup.h"

#include <resolv.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace kelvra::net {
namespace {

namespace asio = boost::asio;
using Signature = void(boost::system::error_code, ResolvedEndpoints);

// The coroutine waiting for one lookup; there until the answer or the
// cancellation has been handed to it.
struct Waiter {
  asio::any_completion_handler<Signature> handler;
  asio::cancellation_slot slot;
  asio::executor_work_guard<asio::any_io_executor> work;  // keeps the waiter's context running
};

struct Lookup {
  std::mutex mutex;
  std::optional<Waiter> waiter;
};

// Hands the outcome to the waiter on its executor. Called with the lookup's
// lock held, which LookupService::shutdown also takes: the waiter's context
// cannot go away in between.
void complete(Lookup& lookup, boost::system::error_code ec, ResolvedEndpoints endpoints) {
  Waiter waiter = std::move(*lookup.waiter);
  lookup.waiter.reset();
  auto executor = waiter.work.get_executor();
  asio::post(executor, [waiter = std::move(waiter), ec, endpoints = std::move(endpoints)]() mutable {
    // Cleared here, on the waiter's thread, never inside the slot's own handler.
    if (waiter.slot.is_connected()) waiter.slot.clear();
    auto handler = std::move(waiter.handler);
    std::move(handler)(ec, std::move(endpoints));
  });
}

// Drops the waiters of a context that shuts down, as Asio does with its own
// pending operations; a lookup that ends later finds nobody to tell.
class LookupService : public asio::execution_context::service {
 public:
  using key_type = LookupService;
  static asio::execution_context::id id;

  explicit LookupService(asio::execution_context& context) : asio::execution_context::service(context) {}

  void add(const std::shared_ptr<Lookup>& lookup) {
    std::lock_guard lock(mutex_);
    std::erase_if(lookups_, [](const std::weak_ptr<Lookup>& entry) { return entry.expired(); });
    lookups_.push_back(lookup);
  }

 private:
  void shutdown() override {
    std::vector<std::weak_ptr<Lookup>> lookups;
    {
      std::lock_guard lock(mutex_);
      lookups.swap(lookups_);
    }
    for (const auto& entry : lookups) {
      const std::shared_ptr<Lookup> lookup = entry.lock();
      if (!lookup) continue;
      std::optional<Waiter> dropped;
      {
        std::lock_guard lock(lookup->mutex);
        if (lookup->waiter) dropped.emplace(std::move(*lookup->waiter));
        lookup->waiter.reset();
      }
      // `dropped` goes before `lookup`, outside the lock.
    }
  }

  std::mutex mutex_;
  std::vector<std::weak_ptr<Lookup>> lookups_;
};

asio::execution_context::id LookupService::id;

std::mutex name_server_mutex;
std::optional<asio::ip::udp::endpoint> name_server;

std::optional<asio::ip::udp::endpoint> configured_name_server() {
  std::lock_guard lock(name_server_mutex);
  return name_server;
}

// The resolver state is per thread, and this thread runs one lookup only.
void ask_only(const asio::ip::udp::endpoint& server) {
  if (!server.address().is_v4()) return;
  res_init();
  sockaddr_in address{};
  std::memcpy(&address, server.data(), sizeof address);
  _res.nscount = 1;
  _res.nsaddr_list[0] = address;
  _res.retrans = RES_MAXRETRANS;
  _res.retry = RES_MAXRETRY;
}

void run_lookup(std::shared_ptr<Lookup> lookup, std::string host, std::string service,
                std::optional<asio::ip::udp::endpoint> server) {
  if (server) ask_only(*server);
  // A resolve without completion handler calls the system's lookup directly,
  // on this thread; the context is only needed to make the resolver.
  asio::io_context context;
  asio::ip::tcp::resolver resolver(context);
  boost::system::error_code ec;
  ResolvedEndpoints endpoints = resolver.resolve(host, service, ec);
  std::lock_guard lock(lookup->mutex);
  if (lookup->waiter) complete(*lookup, ec, std::move(endpoints));
}

template <class Handler>
void start_lookup(const std::shared_ptr<Lookup>& lookup, const asio::any_io_executor& executor, Handler handler,
                  std::string host, std::string service) {
  asio::cancellation_slot slot = asio::get_associated_cancellation_slot(handler);
  {
    std::lock_guard lock(lookup->mutex);
    lookup->waiter.emplace(
        Waiter{asio::any_completion_handler<Signature>(std::move(handler)), slot, asio::make_work_guard(executor)});
  }
  if (slot.is_connected()) {
    // Any kind of cancellation: giving up a lookup changes nothing anywhere.
    slot.assign([lookup](asio::cancellation_type) {
      std::lock_guard lock(lookup->mutex);
      if (lookup->waiter) complete(*lookup, asio::error::operation_aborted, {});
    });
  }
  try {
    std::thread(run_lookup, lookup, std::move(host), std::move(service), configured_name_server()).detach();
  } catch (const std::system_error& error) {
    std::lock_guard lock(lookup->mutex);
    if (lookup->waiter) complete(*lookup, error.code(), {});
  }
}

}  // namespace

asio::awaitable<std::tuple<boost::system::error_code, ResolvedEndpoints>> resolve_host(std::string host,
                                                                                       std::string service) {
  asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto lookup = std::make_shared<Lookup>();
  asio::use_service<LookupService>(asio::query(executor, asio::execution::context)).add(lookup);
  // Named, not a temporary inside the co_await: GCC 12 mishandles
  // temporaries there.
  auto initiation = [lookup, executor, host = std::move(host), service = std::move(service)](auto handler) mutable {
    start_lookup(lookup, executor, std::move(handler), std::move(host), std::move(service));
  };
  auto token = asio::as_tuple(asio::use_awaitable);
  co_return co_await asio::async_initiate<decltype(token), Signature>(std::move(initiation), token);
}

void use_name_server(std::optional<asio::ip::udp::endpoint> server) {
  std::lock_guard lock(name_server_mutex);
  name_server = std::move(server);
}

}  // namespace kelvra::net
