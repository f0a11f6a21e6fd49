// Prints the modes' picture drawn from the modes' table: build/tools/vortball_modes_dot > docs/modes.dot
#include "app/modes/modes_picture.h"

#include <iostream>

int main() {
    std::cout << modesPicture();
    return 0;
}
