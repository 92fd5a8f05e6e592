#include "router.h"

namespace vsandbox {
void addOnCallRoutes(Router&) {}
} // namespace vsandbox
