#include <cstdio>
#include <string>
#include <vector>

#include "app/list_audio_devices.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  if (kelvra::app::has_list_audio_devices_flag(arguments)) return kelvra::app::run_list_audio_devices();
  std::puts("kelvra: nothing to show yet");
  return 0;
}
