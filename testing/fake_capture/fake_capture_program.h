#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temporary_folder.h"

namespace kelvra::testing {

// The fake capture program behind a link of the test's own, named as the
// real one, with its script and record. The target defines
// KELVRA_FAKE_CAPTURE (README: fake_capture).
class FakeCaptureProgram {
 public:
  explicit FakeCaptureProgram(const std::filesystem::path& fake) {
    std::filesystem::create_symlink(fake, path_);
  }

  const std::filesystem::path& path() const { return path_; }

  void script(const std::vector<std::string>& lines) const {
    std::ofstream file(path_.string() + ".script");
    for (const std::string& line : lines) file << line << '\n';
  }
  // A script that prints `bytes` in one write and ends with status 0.
  void prints(const std::string& bytes) const { script({"stdout " + hex(bytes)}); }

  // The arguments, then the "fds:" line; empty until the program wrote them.
  std::vector<std::string> record() const { return lines_of(".record"); }

  // The environment it was started with, a variable per line; empty until
  // the program wrote it.
  std::vector<std::string> environment() const { return lines_of(".environment"); }

  static std::string hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
      text.push_back(digits[byte >> 4]);
      text.push_back(digits[byte & 0x0f]);
    }
    return text;
  }

 private:
  std::vector<std::string> lines_of(const char* suffix) const {
    std::ifstream file(path_.string() + suffix);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  TemporaryFolder folder_{"kelvra-capture"};
  std::filesystem::path path_ = folder_.path() / "kelvra-audio-host";
};

}  // namespace kelvra::testing
