#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace kelvra::app::account {

// One translation node of the account service's list.
struct ServiceNode {
  std::string node_id;
  std::string origin;

  bool operator==(const ServiceNode&) const = default;
};

// The items whose node (`node_of(item)`) the list names with the same id
// and origin, in their original order.
template <class Item, class NodeOf>
std::vector<Item> retain_usable_nodes(std::vector<Item> items, std::span<const ServiceNode> listed, NodeOf node_of) {
  std::erase_if(items, [&](const Item& item) {
    return std::find(listed.begin(), listed.end(), node_of(item)) == listed.end();
  });
  return items;
}

inline std::vector<ServiceNode> retain_usable_nodes(std::vector<ServiceNode> nodes,
                                                    std::span<const ServiceNode> listed) {
  return retain_usable_nodes(std::move(nodes), listed, [](const ServiceNode& node) -> const ServiceNode& { return node; });
}

}  // namespace kelvra::app::account
