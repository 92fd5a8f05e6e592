#include "state.h"

namespace vsandbox {
void seedIncidents(Workspace&, std::int64_t) {}
} // namespace vsandbox
