#pragma once

#include <string>
#include <utility>

#include "api/main_window.h"

namespace kelvra::app::session {

// How the last save of the Qwen workspace ended; the window's
// `workspace_id_status` numbers.
enum class WorkspaceSave { Saved = 0, Invalid = 1, NotSaved = 2 };

// The Qwen workspace as the window shows it: the id behind
// `qwen_workspace_id_text` and the outcome behind `workspace_id_status`.
// Written only through the two functions below (the start-up, the key
// state and the workspace save); the start remedy, the venue's checks and
// the voice creation read it here. UI thread only.
struct ShownWorkspace {
  std::string id;
  WorkspaceSave save = WorkspaceSave::Saved;
};

inline void show_workspace_id(api::MainWindow& window, ShownWorkspace& shown, std::string id) {
  shown.id = std::move(id);
  window.set_qwen_workspace_id_text(shown.id);
}

inline void show_workspace_save(api::MainWindow& window, ShownWorkspace& shown, WorkspaceSave save) {
  shown.save = save;
  window.set_workspace_id_status(static_cast<int>(save));
}

}  // namespace kelvra::app::session
