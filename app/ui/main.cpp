// Placeholder until the windowed program is built.
#include <cstdio>

int main() {
    std::puts("zolvik: the windows are not built yet");
    return 0;
}
