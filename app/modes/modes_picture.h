// The modes' picture (docs/modes.dot) drawn from the modes' table, so that the picture and the
// game cannot differ.
#pragma once

#include "app/modes/mode_table.h"

#include <string>

// The Graphviz source of the picture: each mode, how the program starts, and every row that
// leads somewhere, its events gathered on one edge.
std::string modesPicture();
