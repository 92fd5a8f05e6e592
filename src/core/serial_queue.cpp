#include "serial_queue.h"

#include "lifetime.h"

#include <QCoroSignal>

namespace tollvane::core {

SerialQueue::~SerialQueue() {
    *m_alive = false;
}

QCoro::Task<> SerialQueue::run(Job job) {
    const std::shared_ptr<bool> alive = m_alive;
    const quint64 ticket = m_nextTicket++;
    ++m_pending;
    while (*alive && m_serving != ticket)
        co_await qCoro(this, &SerialQueue::jobEnded);
    if (!*alive)
        co_return;
    try {
        co_await job();
    } catch (...) {
    }
    if (!*alive)
        co_return;
    ++m_serving;
    --m_pending;
    emit jobEnded();
}

void SerialQueue::post(Job job) {
    runDetached(run(std::move(job)));
}

} // namespace tollvane::core
