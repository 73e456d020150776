// The game in the browser: the same program as in the terminal, on the
// browser's console.
#include "console/browser.h"
#include "shell/command_line.h"
#include "shell/language_choice.h"
#include "shell/program.h"
#include "tui/backend.h"

// The page names the language it chose: --language CODE.
int main(int argc, char** argv) {
    CommandLine line = parse_command_line(argc, argv);
    use_language(line.language.empty() ? "fi" : line.language);
    use_backend(&BROWSER_BACKEND);
    console_backend->start();
    program_main();
    console_backend->stop();
    return 0;
}
