/*
 * Exercises the filters that decide which processes, listen sources, speakers and service nodes a
 * list may offer. Each test passes a small hand-made list and compares what is kept, including its
 * order. The tests share no state, and the functions they call get everything through their
 * arguments.
 */
#include "app/controller/list_rows.h"

#include <gtest/gtest.h>

namespace kelvra::app {
namespace {

// The number must be bare digits, above zero, within 32 signed bits and different from our own,
// which is 7 here. So 2147483647 is kept and 2147483648 dropped, as are signs, spaces and trailing
// letters.
TEST(ListRows, ProcessRowsNeedAPlainPositiveProcessNumberThatIsNotOurs) {
  std::vector<ProcessRow> rows;
  for (const char* id : {"pid:42", "pid:+42", "pid:-42", "pid:0", "pid:", "pid:4x", "tid:42", "pid:99999999999",
                         "pid:2147483647", "pid:2147483648", "pid:7", " pid:43", "pid:43 "}) {
    rows.push_back({id, id, "/usr/bin/x", 5, true});
  }
  const auto apps = collect_process_rows(rows, 7);
  std::vector<std::int32_t> pids;
  for (const CapturableApp& app : apps) pids.push_back(app.pid);
  EXPECT_EQ(pids, (std::vector<std::int32_t>{42, 2147483647}));
  EXPECT_EQ(apps[0], (CapturableApp{42, "pid:42", "/usr/bin/x", 5, true}));
}

// No member of a clashing group survives, not even the first. Case is ignored beyond ASCII too, so
// "APP:ÄRGER" and "app:ärger" remove each other.
TEST(ListRows, ListenSourcesSharingAKeyInAnyCaseAreAllLeftOut) {
  const std::vector<std::string> keys = {"app:Zoom", "system", "app:zoom", "app:teams", "APP:ÄRGER", "app:ärger"};
  const auto kept = listen_source_rows(keys, [](const std::string& key) { return key; });
  EXPECT_EQ(kept, (std::vector<std::string>{"system", "app:teams"}));
}

TEST(ListRows, VenueSpeakersLeaveOutWhatOtherOutputsUse) {
  const std::vector<OutputDeviceEntry> devices = {
      {"default", "Default"}, {"uid:X", "X"}, {"uid:Y", "Y"}, {"uid:gone", "Gone"}, {"other", "Other"}};
  // The outputs present are X and Y, with Y as the default. "uid:gone" is absent from them and is
  // still offered.
  const OutputCatalog catalog{{"X", "Y"}, "Y"};
  auto ids = [](const std::vector<OutputDeviceEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.id);
    return out;
  };
  const std::vector<std::string> first_uses_x = {"uid:X"};
  EXPECT_EQ(ids(collect_free_speakers(devices, "uid:Y", catalog, first_uses_x)),
            (std::vector<std::string>{"default", "uid:Y", "uid:gone", "other"}));
  // Its own choice stays even when another output uses it too.
  EXPECT_EQ(ids(collect_free_speakers(devices, "uid:X", catalog, first_uses_x)),
            (std::vector<std::string>{"default", "uid:X", "uid:Y", "uid:gone", "other"}));
  // "default" resolves to Y, which another output uses.
  const std::vector<std::string> other_uses_y = {"uid:Y"};
  // With no choice of its own to protect, both "uid:Y" and "default" drop out, since they lead to
  // the same output.
  EXPECT_EQ(ids(collect_free_speakers(devices, "", catalog, other_uses_y)),
            (std::vector<std::string>{"uid:X", "uid:gone", "other"}));
  // Nothing resolves against an empty catalog.
  EXPECT_EQ(ids(collect_free_speakers(devices, "", OutputCatalog{}, other_uses_y)), ids(devices));
}

TEST(ListRows, NodesNeedTheSameIdAndOrigin) {
  const std::vector<ServiceNode> reply = {{"sh", "https://sh.example"}, {"sg", "https://evil.example"},
                                          {"sg2", "https://sg.example"}};
  const std::vector<ServiceNode> reference = {{"sh", "https://sh.example"}, {"sg", "https://sg.example"}};
  // "sg" has a known id with another origin, and "sg2" a known origin under another id; one match
  // alone is not enough.
  EXPECT_EQ(retain_usable_nodes(reply, reference), (std::vector<ServiceNode>{{"sh", "https://sh.example"}}));
}

}  // namespace
}  // namespace kelvra::app
