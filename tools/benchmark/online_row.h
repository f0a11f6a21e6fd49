// The online row: whole frames with the world's board busy beside them (a board page read, a
// replay fetched and checked, a ranked game sent, on the link's threads), against frames without
// a link, in turns, so that neither gets the machine's quiet moments.
#pragma once

struct GLFWwindow;
struct World;

// The board is a server of the benchmark's own on this machine, answering every request after
// 20 ms as a distant one would. Prints the row: both kinds of frame's p50 and p95, and the
// requests in flight the online frames saw.
void runOnlineRow(World& world, GLFWwindow* window, int frames, float timeStep);
