#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/history/session_archive.h"
#include "base/result.h"

namespace kelvra::app::history {

// The captions of session `id` as SubRip subtitles in
// `<folder>/Kelvra-<id>.srt` (UTF-8, line feeds only; no captions gives an
// empty file); returns that path. Each caption lasts until the next one
// starts (5 s for the last), but at least 1 s and at most 6 s. Blank lines
// inside a caption are dropped, since a blank line ends a SubRip block.
// The file is written whole beside the target and renamed over it, so a
// failed export never destroys an earlier one. Fails with "会话不存在"
// (kind InvalidInput) for an unknown id, or kind Io.
Result<std::filesystem::path> export_session_transcript(const SessionArchive& archive, std::string_view id,
                                                        const std::filesystem::path& folder);

// The file's text, for the export above.
std::string subrip_text(const Session& session);

}  // namespace kelvra::app::history
