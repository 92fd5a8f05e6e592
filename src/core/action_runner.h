#pragma once

#include "lifetime.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <stdexcept>

namespace tollvane::core {

class ActionRunner;

// A local action was refused; the message is meant for the user.
class ActionError : public std::runtime_error {
public:
    explicit ActionError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// What a running action sees of its runner: whether its answer still belongs on the screen, and a
// guard for its awaits. Copyable; safe to use after the runner has gone.
class ActionRun {
public:
    // The runner is alive and nothing reset its scope since the action started (for a screen that
    // follows one record: the same record is still shown).
    bool current() const;
    bool alive() const { return m_alive(); }
    // Awaits the task; throws OwnerGone when the runner has gone meanwhile.
    template <class T> QCoro::Task<T> guard(QCoro::Task<T> task) const {
        return guarded(m_alive, std::move(task));
    }

private:
    friend class ActionRunner;
    ActionRunner* m_runner = nullptr;
    Alive m_alive;
    quint64 m_scope = 0;
};

// The one way a controller runs an action: it marks the action busy under its key (the other actions
// of the screen wait), clears the last messages, runs the work, then shows the fixed success text or
// the failure's own message (else the fixed failure text) and clears the busy mark on every path.
// A press while an action runs is ignored, so a double click never sends twice.
//
// Tied to its owner's life: it is a member of the controller, and a work that touches the
// controller after an await guards that await with run.guard(...). Answers of a run started before
// resetScope() show nothing and clear no newer busy mark.
class ActionRunner : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY busyKeyChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyKeyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged FINAL)

public:
    using Work = std::function<QCoro::Task<>(ActionRun)>;

    explicit ActionRunner(QObject* parent = nullptr);
    ~ActionRunner() override;

    QString busyKey() const { return m_busyKey; }
    bool busy() const { return !m_busyKey.isEmpty(); }
    QString errorMessage() const { return m_error; }
    QString successMessage() const { return m_success; }

    // Starts the action; false (and nothing happens) while another action runs. An empty success
    // text shows nothing on success (the work may call showSuccess itself); an empty failure text
    // falls back to "Action failed.".
    bool run(const QString& key, Work work, const QString& successText = QString(),
             const QString& failureText = QString());
    // The same, for a caller that wants to await the outcome (tests, chained flows): true on success,
    // false on failure or when it did not start.
    QCoro::Task<bool> runAndWait(QString key, Work work, QString successText = QString(),
                                 QString failureText = QString());

    // Messages shown outside a run (validation, a later stage of a run).
    void showSuccess(const QString& text);
    void showError(const QString& text);
    void showSuccess(const ActionRun& run, const QString& text);
    void clearMessages();

    // The screen now shows another record: busy mark and messages cleared, answers of running
    // actions dropped.
    void resetScope();
    quint64 scope() const { return m_scope; }

    // The failure's message for the user, or the fallback when it carries none.
    static QString messageOf(const std::exception_ptr& error, const QString& fallback);

signals:
    void busyKeyChanged();
    void errorMessageChanged();
    void successMessageChanged();
    // After every run that started, once its messages are set.
    void finished(const QString& key, bool ok);

private:
    QCoro::Task<bool> execute(QString key, Work work, QString successText, QString failureText);
    void setBusyKey(const QString& key);
    void setError(const QString& text);
    void setSuccess(const QString& text);

    QString m_busyKey;
    QString m_error;
    QString m_success;
    quint64 m_scope = 0;
    quint64 m_runToken = 0;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
