/*
 * Checks the parser of the cable definition text and the module arguments built from its result.
 * One valid text is the base: the first test reads it as it stands, the second breaks it in one
 * place per case, and the last turns the parsed cable into a remap source.
 */
#include "audio-routing/cable_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra::driver_setup {
namespace {

// Also covers the layout the parser must accept: a comment line, a line ending in CRLF, an empty
// line and a last line without a newline.
const std::string valid =
    "# comment\n"
    "sink_name=kelvra_speak_cable\r\n"
    "sink_description=CABLE Input (VB-Audio Virtual Cable)\n"
    "\n"
    "source_name=kelvra_speak_cable_output\n"
    "source_description=CABLE Output\n"
    "hardware_id=VBAudioVACWDM\n"
    "form_factor=speaker\n"
    "rate=48000\n"
    "channels=2";

TEST(CableDefinition, ReadsEveryField) {
  auto cable = parse_cable_definition(valid);
  ASSERT_TRUE(cable) << cable.error().user_text;
  // The line of this key ends in CRLF, so the equality also shows that the carriage return is not
  // kept in the value.
  EXPECT_EQ(cable->sink_name, "kelvra_speak_cable");
  EXPECT_EQ(cable->sink_description, "CABLE Input (VB-Audio Virtual Cable)");
  EXPECT_EQ(cable->source_name, "kelvra_speak_cable_output");
  EXPECT_EQ(cable->hardware_id, "VBAudioVACWDM");
  EXPECT_EQ(cable->form_factor, "speaker");
  EXPECT_EQ(cable->rate, 48000u);
  EXPECT_EQ(cable->channels, 2u);
}

TEST(CableDefinition, RefusesWhatCouldReachTheServerAsAnArgument) {
  // Changes the first occurrence of `from` and leaves the rest valid, so a refusal comes from that
  // change alone. `from` must occur in the base text: otherwise find gives npos and replace throws
  // std::out_of_range.
  const auto replaced = [](std::string_view from, std::string_view to) {
    std::string text = valid;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The cases cover spaces and quotes in names, tabs, quotes and backslashes in descriptions,
  // numbers with trailing text or out of range, a key given twice, an unknown key, a missing key,
  // a line without "=" and an empty text. A space matters because "a rate=1" would otherwise read
  // as a second argument.
  const std::string cases[] = {
      replaced("sink_name=kelvra_speak_cable", "sink_name=a b"),
      replaced("sink_name=kelvra_speak_cable", "sink_name=a rate=1"),
      replaced("sink_name=kelvra_speak_cable", "sink_name="),
      replaced("source_name=kelvra_speak_cable_output", "source_name=x\"y"),
      replaced("hardware_id=VBAudioVACWDM", "hardware_id=VB'x"),
      replaced("form_factor=speaker", "form_factor=speaker device.class=x"),
      replaced("CABLE Output", "CABLE\tOutput"),
      // Would need escapes, which PipeWire keeps in the description.
      replaced("CABLE Output", "CABLE's Output"),
      replaced("CABLE Output", "CABLE \"Output\""),
      replaced("CABLE Output", "CABLE\\Output"),
      replaced("rate=48000", "rate=48000x"),
      replaced("rate=48000", "rate=0"),
      replaced("rate=48000", "rate=-1"),
      replaced("channels=2", "channels=33"),
      replaced("channels=2", "channels=2\nchannels=2"),
      replaced("channels=2", "channel=2"),
      replaced("channels=2", "# none"),
      replaced("form_factor=speaker", "form_factor speaker"),
      "",
  };
  for (const std::string& text : cases) EXPECT_FALSE(parse_cable_definition(text)) << text;
}

TEST(CableDefinition, RemapSourceNamesItsMaster) {
  auto cable = parse_cable_definition(valid);
  ASSERT_TRUE(cable);
  // The description contains a space, so it stands in single quotes inside the double-quoted
  // property list. The master appears twice: as the module's own argument and as a device
  // property.
  EXPECT_EQ(remap_source_arguments(*cable, "kelvra_speak_cable.monitor"),
            R"(source_name=kelvra_speak_cable_output master=kelvra_speak_cable.monitor source_properties="device.description='CABLE Output' kelvra.cable.hwid=VBAudioVACWDM device.master_device=kelvra_speak_cable.monitor")");
}

}  // namespace
}  // namespace kelvra::driver_setup
