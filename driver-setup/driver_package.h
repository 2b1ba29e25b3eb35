#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra::driver_setup {

// The package's files as they were read and checked, by name. Later steps
// use these bytes and never read the files again, so nothing can swap a
// file between the check and its use.
struct VerifiedPackage {
  std::map<std::string, std::string, std::less<>> files;
};

// The built-in manifest: one JSON object of file name to lower-case SHA-256.
std::string_view driver_package_manifest();

// Reads every file the manifest names from `folder`, in byte order of the
// names, and compares its digest; the first fault ends the check. Files are
// opened without following a final link and must be regular files.
Result<VerifiedPackage> verify_driver_package(const std::filesystem::path& folder);
Result<VerifiedPackage> verify_driver_package(const std::filesystem::path& folder, std::string_view manifest);

}  // namespace kelvra::driver_setup
