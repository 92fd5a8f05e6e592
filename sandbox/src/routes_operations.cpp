#include "router.h"

namespace vsandbox {
void addOperationsRoutes(Router&) {}
} // namespace vsandbox
