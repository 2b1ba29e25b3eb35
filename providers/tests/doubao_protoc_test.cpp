// Every client message the Doubao encoder writes, read back by Debian's
// protoc, a decoder nobody here wrote.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "providers/doubao/doubao_requests.h"
#include "testing/temporary_folder.h"

namespace kelvra::providers {
namespace {

constexpr const char* protoc = "/usr/bin/protoc";

// protoc --decode_raw of `message`; nothing when it failed.
std::optional<std::string> decode_raw(const testing::TemporaryFolder& folder, std::span<const std::uint8_t> message) {
  const auto input = folder.path() / "message.bin";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
  }
  // The path is our own temporary folder's; nothing outside reaches the command.
  const std::string command = std::string(protoc) + " --decode_raw < '" + input.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  return output;
}

const std::string format_text =
    "  4: \"pcm\"\n"
    "  7: 16000\n"
    "  8: 16\n"
    "  9: 1\n";

std::string start_text(std::string_view params) {
  return "1 {\n"
         "  4: \"volc.service_type.10053\"\n"
         "  6: \"00000000-0000-4000-8000-000000000000\"\n"
         "  7: 0\n"
         "}\n"
         "2: 100\n"
         "3 {\n"
         "  1: \"kelvra\"\n"
         "  3: \"macos\"\n"
         "}\n"
         "4 {\n" +
         format_text + "}\n5 {\n" + format_text + "}\n6 {\n" + std::string(params) + "}\n";
}

TEST(DoubaoProtoc, DecodesEveryClientMessage) {
  if (::access(protoc, X_OK) != 0) GTEST_SKIP() << "protobuf-compiler is not installed";
  testing::TemporaryFolder folder("kelvra-protoc");
  const std::string id = "00000000-0000-4000-8000-000000000000";

  api::DoubaoClonedVoice clone;
  clone.slot.value = api::DoubaoVoiceSlot::Prepaid{"S_abcdef12"};
  clone.speaker_id = "S_abcdef12";
  clone.state = api::DoubaoVoiceState::Active;
  clone.model_type = 5;

  const ByteBuffer pcm = {0x01, 0x02, 0x03, 0x04};
  const std::pair<ByteBuffer, std::string> rows[] = {
      {encode_start_message(id, "zh", "en", std::nullopt),
       start_text("  1: \"s2s\"\n  2: \"zh\"\n  3: \"en\"\n")},
      {build_fixed_voice_start(id, "en", "zh", std::string("zh_female_vv_uranus_bigtts")).value(),
       start_text("  1: \"s2s\"\n  2: \"en\"\n  3: \"zh\"\n  4: \"zh_female_vv_uranus_bigtts\"\n"
                  "  8: \"seed-tts-2.0\"\n")},
      {build_cloned_voice_start(id, "zh", "en", clone).value(),
       start_text("  1: \"s2s\"\n  2: \"zh\"\n  3: \"en\"\n  4: \"S_abcdef12\"\n  7: 1\n  8: \"seed-icl-2.0\"\n")},
      {encode_audio_message(pcm), "2: 200\n4 {\n" + format_text + "  14: \"\\001\\002\\003\\004\"\n}\n"},
      {encode_audio_message({}), "2: 200\n4 {\n" + format_text + "  14: \"\"\n}\n"},
      {ByteBuffer(doubao_finish_message.begin(), doubao_finish_message.end()), "2: 102\n"},
  };
  for (const auto& [message, expected] : rows) {
    auto decoded = decode_raw(folder, message);
    ASSERT_TRUE(decoded) << "protoc refused a message";
    EXPECT_EQ(*decoded, expected);
  }

  // A full batch decodes too, its data field holding every byte.
  auto batch = decode_raw(folder, encode_audio_message(ByteBuffer(2'560, 'a')));
  ASSERT_TRUE(batch);
  EXPECT_NE(batch->find("14: \"" + std::string(2'560, 'a') + "\""), std::string::npos);
}

}  // namespace
}  // namespace kelvra::providers
