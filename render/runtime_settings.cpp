// The run-time switches.
#include "render/runtime_settings.h"

RuntimeSettings runtimeSettings;
