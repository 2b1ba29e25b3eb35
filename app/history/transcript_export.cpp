/*
 * Turns a session's captions into numbered SubRip blocks and writes them to a file. The text is
 * built completely in memory from the session found in the archive, and only then handed on to
 * replace the target. Times are unsigned milliseconds throughout, and sums stop at the maximum
 * instead of wrapping.
 */
#include "app/history/transcript_export.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "base/atomic_file.h"
#include "base/unicode_text.h"

namespace kelvra::app::history {
namespace {

namespace fs = std::filesystem;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Subtracting from the maximum cannot wrap, whereas testing a + b afterwards would compare an
  // already wrapped sum.
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Hours are not wrapped at 24.
std::string subrip_time(std::uint64_t ms) {
  return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

// Trimmed, with line breaks as line feeds and no blank line left inside.
std::string caption_text(std::string_view text) {
  std::string out;
  std::string_view rest = trim_unicode_white_space(text);
  while (!rest.empty()) {
    // Either character ends a line, so "\r\n" yields an extra empty piece that the check below
    // drops: "c\r\n\r\nd" becomes "c\nd".
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    if (!trim_unicode_white_space(line).empty()) {
      if (!out.empty()) out += '\n';
      out += line;
    }
    // Must come before the removal: npos + 1 is 0, which would remove nothing and loop forever.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

std::string subrip_text(const Session& session) {
  std::string out;
  const auto& captions = session.captions;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::uint64_t start = captions[i].elapsed_ms;
    std::uint64_t end = i + 1 < captions.size() ? captions[i + 1].elapsed_ms : saturating_add(start, 5000);
    // The lower bound also covers a next caption that starts at the same time or earlier, so the
    // end falls before the start for no input.
    end = std::min(std::max(end, saturating_add(start, 1000)), saturating_add(start, 6000));
    const char* speaker = session.mode == "venue" ? "会场" : captions[i].mine ? "我" : "对方";
    out += fmt::format("{}\n{} --> {}\n[{}] {}\n{}\n\n", i + 1, subrip_time(start), subrip_time(end), speaker,
                       caption_text(captions[i].original), caption_text(captions[i].translation));
  }
  return out;
}

Result<fs::path> export_session_transcript(const SessionArchive& archive, std::string_view id, const fs::path& folder) {
  const Session* session = archive.find(id);
  if (session == nullptr) return fail(ErrorKind::InvalidInput, "会话不存在");
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail(make_error(ErrorKind::Io, fmt::format("cannot create {}: {}", folder.string(), error.message())));
  const fs::path file = folder / ("Kelvra-" + session->id + ".srt");
  // The process id keeps two processes exporting the same session from sharing a temporary file.
  const fs::path temporary = folder / fmt::format("Kelvra-{}.srt.{}.tmp", session->id, ::getpid());
  if (auto status = replace_file(file, temporary, subrip_text(*session), TemporaryCreation::Reuse); !status) {
    return fail(std::move(status.error()));
  }
  return file;
}

}  // namespace kelvra::app::history
