#include "driver-setup/driver_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/digest.h"
#include "base/file_descriptor.h"
#include "driver-setup/driver_package_manifest.h"

namespace kelvra::driver_setup {
namespace {

bool single_component(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos;
}

// The package's files are well under 1 KiB; anything much larger is not one
// of them, and reading it whole could exhaust the memory.
constexpr std::size_t package_file_max_bytes = 64 * 1024;

struct ReadFile {
  std::string bytes;
  bool too_large = false;
};

std::optional<ReadFile> read_regular_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  ReadFile read;
  if (static_cast<std::uint64_t>(info.st_size) > package_file_max_bytes) {
    read.too_large = true;
    return read;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) return read;
    // The file may grow after fstat.
    if (read.bytes.size() + static_cast<std::size_t>(n) > package_file_max_bytes) {
      read.too_large = true;
      read.bytes.clear();
      return read;
    }
    read.bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string_view driver_package_manifest() { return DRIVER_PACKAGE_MANIFEST; }

Result<VerifiedPackage> verify_driver_package(const std::filesystem::path& folder) {
  return verify_driver_package(folder, driver_package_manifest());
}

Result<VerifiedPackage> verify_driver_package(const std::filesystem::path& folder, std::string_view manifest) {
  std::map<std::string, std::string, std::less<>> expected;
  try {
    // Parsing into a map of strings rejects any other value type, and the
    // reader rejects anything but white space after the object.
    expected = nlohmann::json::parse(manifest).get<std::map<std::string, std::string, std::less<>>>();
  } catch (const nlohmann::json::exception& error) {
    return fail(ErrorKind::InvalidInput, error.what());
  }
  VerifiedPackage package;
  for (const auto& [name, digest] : expected) {
    if (!single_component(name)) return fail(ErrorKind::InvalidInput, "invalid bundled file name");
    std::optional<ReadFile> file = read_regular_file(folder / name);
    if (!file) return fail(ErrorKind::Io, "missing bundled driver file " + name);
    if (file->too_large || sha256_hex(file->bytes) != digest) {
      return fail(ErrorKind::InvalidInput, "bundled driver integrity check failed: " + name);
    }
    package.files.emplace(name, std::move(file->bytes));
  }
  return package;
}

}  // namespace kelvra::driver_setup
