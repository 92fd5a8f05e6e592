#pragma once

namespace tollvane::host {

// The whole program: facilities, configuration, single instance, window, event loop.
int run(int argc, char** argv);

} // namespace tollvane::host
