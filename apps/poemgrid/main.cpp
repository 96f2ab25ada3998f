#include <cstdio>

int main() {
    std::puts("poemgrid: the game is not wired up yet");
    return 0;
}
