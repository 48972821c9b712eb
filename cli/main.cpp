#include <cstdio>

int main() {
  std::fputs("usage: vaxor call PAGE.json\n", stderr);
  return 2;
}
