// Definitions of the launch options.
#include "core/launch_options.h"

LaunchOptions launchOptions;
std::string windowTitle = "Vortball Academy";
