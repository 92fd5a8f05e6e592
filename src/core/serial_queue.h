#pragma once

#include <QCoroTask>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>

namespace tollvane::core {

// Runs asynchronous jobs one at a time, in the order they were queued: a job starts only when the
// one before it has ended, whatever its outcome. A job's failure is its own; the queue goes on.
class SerialQueue : public QObject {
    Q_OBJECT
public:
    using Job = std::function<QCoro::Task<>()>;

    using QObject::QObject;
    ~SerialQueue() override;

    // Queues the job; the task ends when the job has run (or was dropped with the queue).
    QCoro::Task<> run(Job job);
    // Queues the job without waiting for it.
    void post(Job job);
    // Jobs queued or running.
    int pending() const { return m_pending; }

signals:
    void jobEnded();

private:
    int m_pending = 0;
    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tollvane::core
