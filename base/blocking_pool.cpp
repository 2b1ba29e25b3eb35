/*
 * Hands work to a Boost.Asio thread pool, turning a thread count of zero into one so that posted
 * work can run.
 */
#include "base/blocking_pool.h"

#include <boost/asio/post.hpp>

namespace kelvra {

BlockingPool::BlockingPool(std::size_t threads) : pool_(threads == 0 ? 1 : threads) {}

BlockingPool::~BlockingPool() { pool_.join(); }

void BlockingPool::post(std::function<void()> work) { boost::asio::post(pool_, std::move(work)); }

}  // namespace kelvra
