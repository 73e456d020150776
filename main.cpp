#include "console/backend.h"
#include "console/terminal.h"
#include "rules/program.h"

int main() {
    use_backend(&TERMINAL_BACKEND);
    console_backend->start();
    program_main();
    console_backend->stop();
    return 0;
}
