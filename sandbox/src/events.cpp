#include "events.h"
namespace vsandbox {
Incident& fireIncident(State&, Workspace& ws, const json&, std::int64_t) {
    ws.incidents.emplace_back();
    return ws.incidents.back();
}
std::string liveTick(State&, std::int64_t) {
    return "";
}
} // namespace vsandbox
