#include "rules/program.h"

int main() {
    program_main();
    return 0;
}
