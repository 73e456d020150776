// The game in the browser: the same program as in the terminal, on the
// browser's console.
#include "console/browser.h"
#include "shell/program.h"
#include "tui/backend.h"

int main() {
    use_backend(&BROWSER_BACKEND);
    console_backend->start();
    program_main();
    console_backend->stop();
    return 0;
}
