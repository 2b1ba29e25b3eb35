#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvra::platform::linux_proc {

// The bound paths of the listening stream sockets in a /proc/net/unix
// table (rows "Num RefCount Protocol Flags Type St Inode Path"), in table
// order. Rows without a path, malformed rows and the header are left out;
// an abstract name keeps its leading "@".
std::vector<std::string> proc_net_unix_listening_paths(std::string_view table);

}  // namespace kelvra::platform::linux_proc
