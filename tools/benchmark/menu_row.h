// The menus' rows: what drawing a menu over the kept picture of a still world costs per frame,
// for the pause menu and for a table of 10,000 kept games, beside the whole frame.
#pragma once

struct GLFWwindow;

// Draws each menu for the given frames on the window's back buffer (the world's picture kept
// once) and prints the rows with their share of frameMedianMs.
void runMenuRows(GLFWwindow* window, int frames, double frameMedianMs);
