// Writes every model, texture, sprite and sound the game reads into the run folder given on the command line,
// or with --icon the desktop icon.
#include "worldgen/icon.h"
#include "worldgen/models.h"
#include "worldgen/output.h"
#include "worldgen/sounds.h"
#include "worldgen/sprites.h"
#include "worldgen/textures.h"

#include <iostream>
#include <string>

// Runs one of two jobs chosen by the arguments: a single icon, or the whole set of generated
// assets below one run folder. Each model is built as a Document and passed straight to
// writeCollada, while textures, sprites and sounds write their own files. The exit status is 0
// when everything was written, 1 when a write failed and 2 for wrong usage.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icon") return writeIcon(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::cerr << "usage: vortball_worldgen <run folder>\n       vortball_worldgen --icon <png file>\n";
        return 2;
    }
    const std::string run = argv[1];
    // The trailing slash matters, as file names are appended directly to this prefix.
    const std::string stadium = run + "/_3D/vortballStadium/";
    bool ok = true;
    // The write stands left of && so that it runs even after an earlier failure; with ok first,
    // one failed file would skip all the later ones. ok stays false once any step fails.
    ok = writeCollada(stadium + "stadium_9.dae", stadiumModel()) && ok;
    ok = writeCollada(stadium + "goal_nulls3.dae", goalMarkerModel()) && ok;
    ok = writeCollada(stadium + "bounds_4.dae", boundsModel()) && ok;
    ok = writeCollada(stadium + "obstacle2.dae", obstacleModel()) && ok;
    ok = writeCollada(stadium + "obstacle_bounds2.dae", obstacleBoundsModel()) && ok;
    ok = writeCollada(stadium + "sky2.dae", skyModel()) && ok;
    ok = writeFile(stadium + "skyline.ini", skylineFile()) && ok;
    ok = writeCollada(run + "/_3D/sphere.dae", ballModel()) && ok;
    // Beside the stadium, so that they share its textures.
    const std::string& academy = stadium;
    ok = writeCollada(academy + "arena.dae", arenaModel()) && ok;
    ok = writeCollada(academy + "arena_bounds.dae", arenaBoundsModel()) && ok;
    ok = writeCollada(academy + "ring.dae", ringModel()) && ok;
    ok = writeCollada(academy + "windmill.dae", windmillModel()) && ok;
    ok = writeCollada(academy + "windmill_bounds.dae", windmillBoundsModel()) && ok;
    ok = writeCollada(academy + "block.dae", blockModel()) && ok;
    ok = writeCollada(academy + "block_bounds.dae", blockBoundsModel()) && ok;
    ok = textures::writeModelTextures(run + "/_3D/vortballStadium", run + "/_3D") && ok;
    ok = writeSprites(run) && ok;
    ok = writeSounds(run) && ok;
    return ok ? 0 : 1;
}
