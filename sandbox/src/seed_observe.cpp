#include "state.h"

namespace vsandbox {
void seedObserve(Workspace&, std::int64_t) {}
} // namespace vsandbox
