// Placeholder until the command-line front end is built.
#include <cstdio>

int main() {
    std::puts("zolvik-batch: not built yet");
    return 0;
}
