#pragma once

#include <optional>
#include <string>
#include <tuple>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/system/error_code.hpp>

namespace kelvra::net {

using ResolvedEndpoints = boost::asio::ip::tcp::resolver::results_type;

// The addresses of `host` for `service` (a port number), on the calling
// coroutine's executor. The system's lookup cannot be interrupted, so it runs
// on a thread of its own: cancelling the coroutine ends the wait at once with
// operation_aborted, and the lookup runs on to its own end unseen. Asio's
// resolver instead keeps a cancelled caller waiting for the lookup to finish,
// which with a silent name server is the resolver's whole time-out.
boost::asio::awaitable<std::tuple<boost::system::error_code, ResolvedEndpoints>> resolve_host(std::string host,
                                                                                              std::string service);

// For tests: lookups started after this ask `server` (an IPv4 address, any
// port) in place of the system's name servers, and give a silent server far
// longer than any test waits. Nothing: the system's name servers again.
void use_name_server(std::optional<boost::asio::ip::udp::endpoint> server);

}  // namespace kelvra::net
