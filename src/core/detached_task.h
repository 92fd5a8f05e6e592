#pragma once

#include <QCoroTask>

namespace tollvane::core {

// Lets a best-effort task run to its end without an owner awaiting it. The task must not touch an
// object that can die meanwhile; failures are dropped on purpose (writes that are best effort).
inline void runBestEffort(QCoro::Task<> task) {
    [](QCoro::Task<> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
        }
    }(std::move(task));
}

} // namespace tollvane::core
