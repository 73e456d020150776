// The whole game with only the toolkit's stand-in backend: that it links
// shows the game needs nothing from a backend or a system library. It is
// built, never run (with every key an Esc it would not end).
#include "shell/program.h"

int main() {
    program_main();
    return 0;
}
