#include "testing/silent_name_server.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>

#include "net/name_lookup.h"

namespace kelvra::testing {

SilentNameServer::SilentNameServer() {
  const boost::asio::ip::udp::endpoint loopback(boost::asio::ip::make_address("127.0.0.1"), 0);
  socket_.open(loopback.protocol());
  socket_.bind(loopback);
  net::use_name_server(socket_.local_endpoint());
  receive();
  thread_ = std::thread([this] { io_.run(); });
}

SilentNameServer::~SilentNameServer() {
  net::use_name_server(std::nullopt);
  io_.stop();
  thread_.join();
}

void SilentNameServer::receive() {
  socket_.async_receive_from(boost::asio::buffer(datagram_), sender_,
                             [this](const boost::system::error_code& ec, std::size_t) {
                               if (ec) return;
                               ++queries_;
                               receive();
                             });
}

}  // namespace kelvra::testing
