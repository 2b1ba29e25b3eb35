#pragma once

#include <string>
#include <vector>

namespace kelvra::platform {

// Sets `name` to `value` in this process's environment as a switch of this
// program's own (a library's setting, such as the toolkit's platform or its
// OpenGL support), remembering what the user had, so that programs of
// others started later get the user's environment back
// (foreign_program_environment). Call before any thread starts: the
// process's environment changes.
void set_own_variable(const std::string& name, const std::string& value);

// This process's environment for a program other than ours (a browser, a
// sound panel): each variable set_own_variable changed carries the user's
// value again, or is left out where the user had none; a value changed
// since (by the user's own libraries) is passed on as it is. Ends with a
// null pointer. The pointers stay valid until the environment or the
// switches change.
std::vector<char*> foreign_program_environment();

}  // namespace kelvra::platform
