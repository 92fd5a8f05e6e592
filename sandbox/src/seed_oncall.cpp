#include "state.h"

namespace vsandbox {
void seedOnCall(Workspace&, std::int64_t) {}
} // namespace vsandbox
