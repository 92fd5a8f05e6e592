#include "router.h"

namespace vsandbox {
void addObserveRoutes(Router&) {}
} // namespace vsandbox
namespace vsandbox {
json overviewSnapshot(const Workspace&, int, const std::string&, const std::string&, std::int64_t) {
    return json::object();
}
int maxWindowMinutes(const Ctx&, const std::string&) {
    return 10080;
}
} // namespace vsandbox
