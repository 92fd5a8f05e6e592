#include "router.h"

namespace vsandbox {
void addAiRoutes(Router&) {}
} // namespace vsandbox
