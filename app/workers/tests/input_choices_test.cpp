/*
 * Tests how a saved input preference finds its row in the choice list, and how a choice turns back
 * into a key, a label and a device preference. Both tests are tables. The first starts from four
 * present rows, off at 0, the headset at 1 and the webcams at 2 and 3, so a row appended for a
 * missing device lands at 4.
 */
#include "app/workers/input_choices.h"

#include <gtest/gtest.h>

namespace kelvra::app::workers {
namespace {

const InputDevice headset{"alsa_input.usb-headset", "Headset"};
// The two webcams share a name and differ in id, so a lookup by id is exact and one by name is
// ambiguous.
const InputDevice webcam_a{"alsa_input.webcam-a", "Webcam"};
const InputDevice webcam_b{"alsa_input.webcam-b", "Webcam"};

TEST(InputChoices, ASavedKeyFindsItsRowOrStaysVisible) {
  const std::vector<InputChoice> present = {InputOff{}, headset, webcam_a, webcam_b};
  struct Case {
    const char* key;
    std::optional<std::string> default_id;
    std::size_t index;
    std::optional<InputChoice> appended;
  };
  // The default key follows the given id: webcam-a gives row 2, while no id or an unlisted one
  // gives off at 0 and appends nothing. A uid or device key without one sure match gets its own
  // row. Text in neither form, such as Headset alone, also ends at 0.
  const Case cases[] = {
      {"default", std::nullopt, 0, {}},
      {"default", "alsa_input.webcam-a", 2, {}},
      {"default", "gone", 0, {}},
      {"off", "alsa_input.usb-headset", 0, {}},
      {"uid:alsa_input.usb-headset", {}, 1, {}},
      {"uid:gone", {}, 4, InputMissingDevice{"gone"}},
      {"uid:", {}, 4, InputMissingDevice{""}},
      {"device:Headset", {}, 1, {}},
      // Two present devices share the name: the saved one is neither for sure.
      {"device:Webcam", {}, 4, InputMissingNamedDevice{"Webcam"}},
      {"device:Old Mic", {}, 4, InputMissingNamedDevice{"Old Mic"}},
      {"uid", {}, 0, {}},
      {"Headset", {}, 0, {}},
  };
  for (const Case& c : cases) {
    // A new copy for each case, because the lookup may append to the list it is given.
    std::vector<InputChoice> choices = present;
    EXPECT_EQ(input_device_index(choices, audio_routing::device_preference_from_text(c.key), c.default_id), c.index) << c.key;
    std::vector<InputChoice> expected = present;
    // The whole list is compared, so a lookup that finds the right index but appends a needless
    // row fails too.
    if (c.appended) expected.push_back(*c.appended);
    EXPECT_EQ(choices, expected) << c.key;
  }
  // A missing row, once appended, is found again by its key.
  std::vector<InputChoice> choices = present;
  ASSERT_EQ(input_device_index(choices, audio_routing::device_preference_from_text("device:Webcam"), std::nullopt), 4u);
  EXPECT_EQ(input_device_index(choices, audio_routing::device_preference_from_text("device:Webcam"), std::nullopt), 4u);
  EXPECT_EQ(choices.size(), 5u);
}

TEST(InputChoices, KeysAndLabels) {
  struct Case {
    InputChoice choice;
    std::string key;
    std::string label;
    // Set only for a present device; off and the missing rows have no device to give.
    std::optional<std::string> uid_key;
  };
  const Case cases[] = {
      {InputOff{}, "off", "关闭", std::nullopt},
      {headset, "uid:alsa_input.usb-headset", "Headset", "uid:alsa_input.usb-headset"},
      {InputMissingDevice{"gone"}, "uid:gone", "设备未连接 · gone", std::nullopt},
      // Named as it was last listed; the id stays the key.
      {InputMissingDevice{"usb_mic", "USB_Microphone"}, "uid:usb_mic", "设备未连接 · USB_Microphone", std::nullopt},
      {InputMissingNamedDevice{"Old Mic"}, "device:Old Mic", "设备未连接 · Old Mic", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(audio_routing::device_preference_text(input_choice_preference(c.choice)), c.key);
    EXPECT_EQ(input_choice_label(c.choice), c.label);
    const auto device = input_choice_device(c.choice);
    EXPECT_EQ(device ? std::optional(audio_routing::device_preference_text(*device)) : std::nullopt, c.uid_key);
  }
}

}  // namespace
}  // namespace kelvra::app::workers
