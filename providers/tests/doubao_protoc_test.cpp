// Every client message the Doubao encoder writes, read back by Debian's
// protoc, a decoder nobody here wrote: raw (it is well-formed protobuf at
// all) and against the schema the client follows (every field, its number,
// type and value, and nothing else).
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "providers/doubao/doubao_requests.h"
#include "providers/tests/doubao_test_voices.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::providers {
namespace {

// An absolute path, so the check for its presence and the command that runs it mean the same
// program whatever PATH holds.
constexpr const char* protoc = "/usr/bin/protoc";

// proto2, so that a field written with its default value still shows.
constexpr std::string_view schema = R"(syntax = "proto2";
message RequestMeta {
  optional string resource_id = 4;
  optional string session_id = 6;
  optional int64 unnamed_seven = 7;
}
message ClientInfo {
  optional string app_name = 1;
  optional string platform = 3;
}
message AudioFormat {
  optional string format = 4;
  optional int32 sample_rate = 7;
  optional int32 bits = 8;
  optional int32 channels = 9;
  optional bytes data = 14;
}
message TranslateParams {
  optional string mode = 1;
  optional string source_language = 2;
  optional string target_language = 3;
  optional string speaker = 4;
  optional bool cloned = 7;
  optional string voice_model = 8;
}
message AstRequest {
  optional RequestMeta meta = 1;
  optional int32 event = 2;
  optional ClientInfo client = 3;
  optional AudioFormat source_audio = 4;
  optional AudioFormat target_audio = 5;
  optional TranslateParams request = 6;
}
)";

// Writes the schema once, then starts one protoc process for each decode. The calls share a single
// message file, which each one overwrites, so on one object they must not overlap even though
// decode is const.
class ProtocDecoder {
 public:
  ProtocDecoder() {
    // The unnamed stream closes at the end of this statement, so the schema is on disk before the
    // first decode.
    std::ofstream(folder_.path() / "doubao.proto") << schema;
  }

  // protoc's text of `message` read raw (`type` empty) or as `type`;
  // nothing when protoc refused it.
  std::optional<std::string> decode(std::span<const std::uint8_t> message, std::string_view type) const {
    const auto input = folder_.path() / "message.bin";
    {
      // The enclosing block closes the stream before protoc starts; otherwise the last bytes could
      // still sit in its buffer and protoc would read a shortened message.
      std::ofstream out(input, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
    }
    // Every path is our own temporary folder's; nothing outside reaches the command.
    const std::string mode = type.empty() ? std::string(" --decode_raw")
                                          : " --proto_path='" + folder_.path().string() + "' --decode=" +
                                                std::string(type) + " doubao.proto";
    // Error output is joined to the normal output, so a warning from protoc would also end up in
    // the returned text and fail an exact comparison.
    const std::string command = std::string(protoc) + mode + " < '" + input.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    // Read to the end before pclose: closing the pipe early could kill protoc in mid-write and
    // make a good message look refused.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // The status is protoc's own, passed on by the shell; anything but 0 means that it refused the
    // message or could not run.
    if (::pclose(pipe) != 0) return std::nullopt;
    return output;
  }

 private:
  testing::TemporaryFolder folder_{"kelvra-protoc"};
};

// Indented by two spaces, as protoc prints the fields of a nested message, so it fits inside
// either audio block.
const std::string format_text =
    "  format: \"pcm\"\n"
    "  sample_rate: 16000\n"
    "  bits: 16\n"
    "  channels: 1\n";

// The expected text of a start message, in field number order as protoc prints it. `params` holds
// the request block's lines, each indented by two spaces and ending in a line feed.
std::string start_text(std::string_view params) {
  return "meta {\n"
         "  resource_id: \"volc.service_type.10053\"\n"
         "  session_id: \"00000000-0000-4000-8000-000000000000\"\n"
         "  unnamed_seven: 0\n"
         "}\n"
         "event: 100\n"
         "client {\n"
         "  app_name: \"kelvra\"\n"
         "  platform: \"macos\"\n"
         "}\n"
         "source_audio {\n" +
         format_text + "}\ntarget_audio {\n" + format_text + "}\nrequest {\n" + std::string(params) + "}\n";
}

TEST(DoubaoProtoc, DecodesEveryClientMessage) {
  // Without protoc the test is skipped, not failed, so a run on such a machine proves nothing
  // about the encoding.
  if (::access(protoc, X_OK) != 0) GTEST_SKIP() << "protobuf-compiler is not installed";
  const ProtocDecoder protoc_decoder;
  const std::string id = "00000000-0000-4000-8000-000000000000";

  const api::DoubaoClonedVoice clone = ready_doubao_clone();

  struct Row {
    ByteBuffer message;
    std::string expected;
    std::string raw_event;
  };
  // Unprintable bytes, which protoc shows as octal escapes: 0x01 becomes \001 in the expected
  // text.
  const ByteBuffer pcm = {0x01, 0x02, 0x03, 0x04};
  const Row rows[] = {
      {encode_start_message(id, "zh", "en", std::nullopt),
       start_text("  mode: \"s2s\"\n  source_language: \"zh\"\n  target_language: \"en\"\n"), "2: 100"},
      {value_of(build_fixed_voice_start(id, "en", "zh", std::string("zh_female_vv_uranus_bigtts"))),
       start_text("  mode: \"s2s\"\n  source_language: \"en\"\n  target_language: \"zh\"\n"
                  "  speaker: \"zh_female_vv_uranus_bigtts\"\n  voice_model: \"seed-tts-2.0\"\n"),
       "2: 100"},
      {value_of(build_cloned_voice_start(id, "zh", "en", clone)),
       start_text("  mode: \"s2s\"\n  source_language: \"zh\"\n  target_language: \"en\"\n"
                  "  speaker: \"S_abcdef12\"\n  cloned: true\n  voice_model: \"seed-icl-2.0\"\n"),
       "2: 100"},
      {encode_audio_message(pcm), "event: 200\nsource_audio {\n" + format_text + "  data: \"\\001\\002\\003\\004\"\n}\n",
       "2: 200"},
      {encode_audio_message({}), "event: 200\nsource_audio {\n" + format_text + "  data: \"\"\n}\n", "2: 200"},
      {ByteBuffer(doubao_finish_message.begin(), doubao_finish_message.end()), "event: 102\n", "2: 102"},
  };
  for (const Row& row : rows) {
    // Raw mode knows no schema, so it prints numbers in place of names and tests the wire format
    // alone.
    auto raw = protoc_decoder.decode(row.message, "");
    ASSERT_TRUE(raw) << "protoc --decode_raw refused a message";
    // The line feed ends the number, so that "2: 100" cannot match the start of "2: 1000".
    EXPECT_NE(raw->find(row.raw_event + "\n"), std::string::npos) << *raw;
    auto decoded = protoc_decoder.decode(row.message, "AstRequest");
    ASSERT_TRUE(decoded) << "protoc --decode refused a message";
    // Compared whole: a field the schema lacks would be printed under its bare number, and one of
    // the wrong type would not appear under its name, so either breaks the equality.
    EXPECT_EQ(*decoded, row.expected);
  }

  // A full batch: the data field holds every byte.
  auto batch = protoc_decoder.decode(encode_audio_message(ByteBuffer(2'560, 'a')), "AstRequest");
  ASSERT_TRUE(batch);
  // Both quotes are part of the searched text, so a data field one byte longer or shorter than
  // 2560 does not match. The letter a is printed as itself, without an escape.
  EXPECT_NE(batch->find("  data: \"" + std::string(2'560, 'a') + "\"\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvra::providers
