/*
 * Checks the subtitle text on hand-built sessions first, then the export to disk through a real
 * archive in a temporary folder. The second test depends on its order: one good export, then a
 * blocked one that must leave the first file's bytes in place.
 */
#include "app/history/transcript_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::history {
namespace {

namespace fs = std::filesystem;

using testing::read_whole_file;

TEST(SubRip, TimesAreClampedAndHoursRunPast24) {
  Session session;
  session.captions = {{true, " Hi ", "你好", 0},
                      {false, "a\n\n \r\nb", "c\r\n\r\nd", 700},
                      {true, "x", "y", 20'000},
                      {true, "late", "晚", 90'000'000}};
  // The ends show each rule: 700 is raised to 1,000, 20,000 is cut to 6,700, and the last caption
  // gets its start plus 5,000.
  EXPECT_EQ(subrip_text(session),
            "1\n00:00:00,000 --> 00:00:01,000\n[我] Hi\n你好\n\n"
            "2\n00:00:00,700 --> 00:00:06,700\n[对方] a\nb\nc\nd\n\n"
            "3\n00:00:20,000 --> 00:00:26,000\n[我] x\ny\n\n"
            "4\n25:00:00,000 --> 25:00:05,000\n[我] late\n晚\n\n");
  // Venue mode replaces the speaker label even though this caption is marked as mine.
  session.mode = "venue";
  session.captions.resize(1);
  EXPECT_EQ(subrip_text(session), "1\n00:00:00,000 --> 00:00:05,000\n[会场] Hi\n你好\n\n");
  // Adding 1, 5 or 6 seconds here would wrap, so the end stays at 18446744073709551615 ms, whose
  // last three digits give the 615.
  session.captions[0].elapsed_ms = UINT64_MAX - 10;
  EXPECT_NE(subrip_text(session).find("--> 5124095576030:25:51,615"), std::string::npos) << "saturates";
  session.captions.clear();
  EXPECT_EQ(subrip_text(session), "");
}

TEST(TranscriptExport, WritesTheFileAndAFailedExportKeepsTheEarlierOne) {
  testing::TemporaryFolder root;
  const ManualClock clock;
  SessionArchive archive = value_of(SessionArchive::load(root.path() / "sessions", clock));
  ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "d", "zh", "en").ok());
  const std::string id = *archive.active();
  ASSERT_TRUE(archive.record_caption(std::vector<CaptionRow>{{"one", "一", true}}).ok());

  const fs::path downloads = root.path() / "home" / "Downloads";
  auto path = export_session_transcript(archive, id, downloads);
  ASSERT_TRUE(path.ok()) << path.error().user_text;
  EXPECT_EQ(*path, downloads / ("Kelvra-" + id + ".srt"));
  const std::string first = read_whole_file(*path);
  EXPECT_EQ(first, "1\n00:00:00,000 --> 00:00:05,000\n[我] one\n一\n\n");

  // Make the next write fail: its temporary name is taken by a folder.
  for (const auto& entry : fs::directory_iterator(downloads)) ASSERT_EQ(entry.path(), *path) << "no temporary file";
  fs::create_directory(downloads / ("Kelvra-" + id + ".srt." + std::to_string(::getpid()) + ".tmp"));
  // The added caption makes the new text differ from the first, so the comparison below would
  // notice an overwrite.
  ASSERT_TRUE(archive.record_caption(std::vector<CaptionRow>{{"one", "一", true}, {"two", "二", true}}).ok());
  EXPECT_FALSE(export_session_transcript(archive, id, downloads).ok());
  EXPECT_EQ(read_whole_file(*path), first);

  // The id is looked up before any file work, so the folder blocking the temporary name plays no
  // part.
  auto unknown = export_session_transcript(archive, "nothing", downloads);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().user_text, "会话不存在");
}

}  // namespace
}  // namespace kelvra::app::history
