#include <cstdio>

int main(int, char**) {
  std::puts("kelvra: nothing to show yet");
  return 0;
}
