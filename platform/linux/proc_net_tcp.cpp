#include "platform/linux/proc_net_tcp.h"

#include <fmt/format.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace kelvra::platform::linux_proc {
namespace {

// The first `count` fields of `line` split at blanks; fewer when the line
// has fewer.
template <std::size_t count>
std::size_t split_fields(std::string_view line, std::array<std::string_view, count>& fields) {
  std::size_t found = 0;
  while (found < count) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const auto end = std::min(line.find(' '), line.size());
    fields[found++] = line.substr(0, end);
    line.remove_prefix(end);
  }
  return found;
}

std::string hex_words(const void* address, std::size_t size) {
  std::string text;
  for (std::size_t offset = 0; offset < size; offset += 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<const char*>(address) + offset, 4);
    text += fmt::format("{:08X}", word);
  }
  return text;
}

}  // namespace

std::string proc_net_endpoint(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return hex_words(&v4.sin_addr, sizeof v4.sin_addr) + fmt::format(":{:04X}", ntohs(v4.sin_port));
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    return hex_words(&v6.sin6_addr, sizeof v6.sin6_addr) + fmt::format(":{:04X}", ntohs(v6.sin6_port));
  }
  return {};
}

std::optional<uid_t> proc_net_tcp_owner(std::string_view table, std::string_view local, std::string_view remote) {
  const ProcNetConnection connection{std::string(local), std::string(remote)};
  return proc_net_tcp_owners(table, {&connection, 1}).front();
}

std::vector<std::optional<uid_t>> proc_net_tcp_owners(std::string_view table,
                                                      std::span<const ProcNetConnection> connections) {
  // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ..."
  constexpr std::size_t local_field = 1, remote_field = 2, uid_field = 7;
  std::vector<std::optional<uid_t>> owners(connections.size());
  std::vector<bool> decided(connections.size(), false);
  // The connections by local end; a row is looked up once, whatever their number.
  std::unordered_multimap<std::string_view, std::size_t> wanted;
  wanted.reserve(connections.size());
  for (std::size_t index = 0; index < connections.size(); ++index) wanted.emplace(connections[index].local, index);
  std::size_t left = connections.size();
  while (!table.empty() && left > 0) {
    const auto end = std::min(table.find('\n'), table.size());
    const std::string_view line = table.substr(0, end);
    table.remove_prefix(std::min(end + 1, table.size()));
    std::array<std::string_view, uid_field + 1> fields;
    if (split_fields(line, fields) != fields.size()) continue;
    const auto [first, last] = wanted.equal_range(fields[local_field]);
    for (auto candidate = first; candidate != last; ++candidate) {
      const std::size_t index = candidate->second;
      // The first matching row decides, as in the one-connection reading.
      if (decided[index] || fields[remote_field] != connections[index].remote) continue;
      decided[index] = true;
      --left;
      const std::string_view uid = fields[uid_field];
      std::uint32_t value = 0;
      auto [stop, error] = std::from_chars(uid.data(), uid.data() + uid.size(), value);
      if (error == std::errc() && stop == uid.data() + uid.size()) owners[index] = static_cast<uid_t>(value);
    }
  }
  return owners;
}

}  // namespace kelvra::platform::linux_proc
