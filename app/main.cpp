// Vortball Academy: fly, catch the ball, shoot it through the rings before time runs out.
#include "app/game.h"

int main(int argc, char** argv) {
    return runGame(argc, argv);
}
