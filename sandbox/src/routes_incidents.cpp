#include "router.h"

namespace vsandbox {
void addIncidentRoutes(Router&) {}
} // namespace vsandbox
