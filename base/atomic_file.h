#pragma once

// Whole-file reads and atomic replacement for the stores in the data folder
// (settings, credentials, history, tokens) and the per-user key. Every
// function reports failures as kind Io with the system's wording; none
// throws. Paths are not cached: each call works on what it is given.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra {

// The bytes of a regular file (a symbolic link is followed), or nothing when
// no file has that name. Anything else is an error without blocking: a
// folder, a named pipe, a device, a file larger than `max_bytes`.
Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// Like read_regular_file, for a file that must be this user's alone (a key):
// a symbolic link is not followed but refused, and so is a file owned by
// another user or with any group or other permission bit.
Result<std::optional<std::string>> read_private_file(const std::filesystem::path& path, std::size_t max_bytes);

enum class TemporaryCreation {
  // A file left by an earlier failed write is truncated and reused.
  Reuse,
  // The name must be new; an existing file of that name fails the write.
  Exclusive,
};

// Creates `temporary` (mode 0600), writes all of `bytes` and flushes them to
// the disk. On failure the temporary file stays where it is.
Status write_temporary_file(const std::filesystem::path& temporary, std::string_view bytes,
                            TemporaryCreation creation);

// Renames `temporary` over `target` (same folder) and flushes the folder, so
// that a save reported as done survives a power cut. A reader sees the old
// file or the new one, never a part of one. A symbolic link at `target` is
// replaced by the regular file; what it pointed to is left alone.
Status commit_temporary_file(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Flushes a folder's entries (a rename or link made in it) to the disk.
Status sync_folder(const std::filesystem::path& folder);

// write_temporary_file, then commit_temporary_file.
Status replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                    std::string_view bytes, TemporaryCreation creation);

// Creates `folder` with any missing parents; every folder it creates is
// made 0700. An existing `folder` must pass check_private_folder; its
// existing parents are left as they are.
Status create_private_folder(const std::filesystem::path& folder);

// For a folder of this program's that exists: it must be a folder (a link
// to one is followed) owned by this user; group and other permission bits
// are taken away (mode 0700), since anyone who can write there could plant
// files. A missing folder passes.
Status check_private_folder(const std::filesystem::path& folder);

// Kind Io: "<action> <path>: <system message>".
Error file_error(std::string_view action, const std::filesystem::path& path, int error_number);

}  // namespace kelvra
