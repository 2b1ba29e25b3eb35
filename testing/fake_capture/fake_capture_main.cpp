// Stands in for the capture program in tests. It reads what to do from
// "<argv[0]>.script" and writes what it was given to "<argv[0]>.record": one
// argument per line, then "fds:" and the descriptors it found open; its
// environment, a variable per line, to "<argv[0]>.environment". Start it
// through a link named as the test likes, so each test has its own script.
//
// Script lines, in order:
//   stderr <text>        <text> and a line feed on standard error
//   stdout <hex>         the bytes in one write on standard output
//   tone <writes> <size> that many writes of <size> bytes of 16-bit samples of 8192
//   await <path>         waits until the file exists
//   hold                 waits until killed
//   exit <code>          ends with that exit code (the end of the script is exit 0)
//   signal <number>      ends by that signal

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::exit(70);
    done += static_cast<std::size_t>(n);
  }
}

std::string open_descriptors() {
  std::string list;
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      list += " ";
      list += entry->d_name;
    }
    closedir(dir);
  }
  return list;
}

std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  const std::string descriptors = open_descriptors();
  // The environment first: a record with its "fds:" line says both are whole.
  {
    std::ofstream environment(self + ".environment");
    for (char** entry = environ; *entry != nullptr; ++entry) environment << *entry << '\n';
  }
  {
    std::ofstream record(self + ".record");
    for (int i = 1; i < argc; ++i) record << argv[i] << '\n';
    record << "fds:" << descriptors << '\n';
  }
  std::ifstream script(self + ".script");
  std::string line;
  while (std::getline(script, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (command == "stderr") {
      write_all(STDERR_FILENO, rest + "\n");
    } else if (command == "stdout") {
      write_all(STDOUT_FILENO, from_hex(rest));
    } else if (command == "tone") {
      std::istringstream counts(rest);
      int writes = 0;
      std::size_t size = 0;
      counts >> writes >> size;
      std::string block;
      for (std::size_t i = 0; i < size; ++i) block.push_back(i % 2 == 0 ? '\x00' : '\x20');
      for (int i = 0; i < writes; ++i) write_all(STDOUT_FILENO, block);
    } else if (command == "await") {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!std::filesystem::exists(rest) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else if (command == "hold") {
      for (;;) pause();
    } else if (command == "exit") {
      return std::stoi(rest);
    } else if (command == "signal") {
      signal(std::stoi(rest), SIG_DFL);
      raise(std::stoi(rest));
    }
  }
  return 0;
}
