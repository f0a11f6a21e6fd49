// Definitions of the launch options and the view size.
#include "core/launch_options.h"
#include "core/view_size.h"

LaunchOptions launchOptions;
std::string windowTitle = "Vortball Academy";
ViewSize viewSize;
