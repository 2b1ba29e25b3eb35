#pragma once

#include <string_view>

// The fixed English texts the engine and the app's sessions above it give
// their failures. The window never shows them: engine/failure_reason.cpp
// maps each to its reason, so each is written here once, for the code that
// writes it and the table that reads it. What a producer appends after one
// (": " and a runtime's words) is for the log.
namespace kelvra::engine {

inline constexpr std::string_view gemini_reconnect_ended_text = "gemini reconnect ended";
inline constexpr std::string_view playback_worker_closed_text = "playback worker closed";
inline constexpr std::string_view caption_worker_closed_text = "caption worker closed";

inline constexpr std::string_view venue_transcript_task_text = "venue transcript task";
inline constexpr std::string_view venue_output_task_failed_text = "venue output task failed";
inline constexpr std::string_view venue_engine_task_failed_text = "venue engine task failed";
inline constexpr std::string_view venue_device_preparation_failed_text = "venue device preparation failed";
inline constexpr std::string_view venue_worker_unavailable_text = "venue worker unavailable";
inline constexpr std::string_view venue_requires_output_text = "venue requires an output";
inline constexpr std::string_view venue_outputs_disagree_text =
    "venue outputs must share one input language and model, with a target for each output";
inline constexpr std::string_view venue_target_missing_text = "venue target language is missing";

// The voice selection a start checks (app/session/voice_selection.h).
inline constexpr std::string_view voice_modes_conflict_text = "qwen voice modes cannot be combined";
inline constexpr std::string_view saved_qwen_clone_missing_text =
    "saved qwen clone is missing; choose a voice in audio settings";

}  // namespace kelvra::engine
