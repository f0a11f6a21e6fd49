// The launch options and the view size.
#include "core/launch_options.h"
#include "core/view_size.h"

namespace {
LaunchOptions options;
}

const LaunchOptions& launchOptions = options;

void changeLaunchOptions(const std::function<void(LaunchOptions&)>& change) {
    LaunchOptions next = options;
    change(next);
    options = next;
}

ViewSize viewSize;
