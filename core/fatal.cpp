// Fatal start-up errors.
#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

void pauseAndExit() {
    // A console player needs a moment to read the message; a script or CI run has no one
    // to press a key, so it must not hang.
    if (isatty(STDIN_FILENO)) {
        std::cerr << "Press Enter to continue . . ." << std::endl;
        int c = 0;
        while ((c = std::getchar()) != '\n' && c != EOF) {
        }
    }
    std::exit(1);
}

void fatalError(const std::string& message) {
    std::cerr << message << '\n' << std::flush;
    pauseAndExit();
}
