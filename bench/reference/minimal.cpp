// The least C++ program with a line of output: the floor of peak memory for
// a program on the C++ run-time.
#include <iostream>

int main() {
  std::cout << "Hello" << std::endl;
  return 0;
}
