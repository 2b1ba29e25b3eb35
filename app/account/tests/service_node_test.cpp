/*
 * Checks that a node from a reply is kept only if the reference list has the same id with the same
 * origin.
 */
#include "app/account/service_node.h"

#include <gtest/gtest.h>

namespace kelvra::app::account {
namespace {

TEST(ServiceNodes, NodesNeedTheSameIdAndOrigin) {
  // "sg" has a known id but a foreign origin, and "sg2" a known origin under an unknown id; both
  // must go.
  const std::vector<ServiceNode> reply = {{"sh", "https://sh.example"}, {"sg", "https://evil.example"},
                                          {"sg2", "https://sg.example"}};
  const std::vector<ServiceNode> reference = {{"sh", "https://sh.example"}, {"sg", "https://sg.example"}};
  EXPECT_EQ(retain_usable_nodes(reply, reference), (std::vector<ServiceNode>{{"sh", "https://sh.example"}}));
}

}  // namespace
}  // namespace kelvra::app::account
