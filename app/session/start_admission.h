#pragma once

namespace kelvra::app::session {

// What the start preparation resolved about the service before a meeting
// start. The session commands and the session loop carry it unopened to the
// session access; its owner derives the real record from this base and
// reads it back with a dynamic_pointer_cast.
struct StartAdmission {
  virtual ~StartAdmission() = default;
};

}  // namespace kelvra::app::session
