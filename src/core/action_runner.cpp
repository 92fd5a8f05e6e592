#include "action_runner.h"

#include <client_errors.h>

namespace tollvane::core {

bool ActionRun::current() const {
    return m_alive() && m_runner->scope() == m_scope;
}

ActionRunner::ActionRunner(QObject* parent) : QObject(parent) {}

ActionRunner::~ActionRunner() {
    m_lifetime.end();
}

bool ActionRunner::run(const QString& key, Work work, const QString& successText,
                       const QString& failureText) {
    if (busy() || key.isEmpty())
        return false;
    runDetached([](QCoro::Task<bool> task) -> QCoro::Task<> {
        co_await std::move(task);
    }(execute(key, std::move(work), successText, failureText)));
    return true;
}

QCoro::Task<bool> ActionRunner::runAndWait(QString key, Work work, QString successText, QString failureText) {
    if (busy() || key.isEmpty())
        co_return false;
    co_return co_await execute(std::move(key), std::move(work), std::move(successText),
                               std::move(failureText));
}

QCoro::Task<bool> ActionRunner::execute(QString key, Work work, QString successText, QString failureText) {
    // Everything this coroutine needs after the await lives in its own frame: `work` keeps the
    // closure (and its captures) alive until the work has finished.
    ActionRun run;
    run.m_runner = this;
    run.m_alive = m_lifetime.alive();
    run.m_scope = m_scope;
    const quint64 token = ++m_runToken;
    setBusyKey(key);
    clearMessages();

    std::exception_ptr error;
    try {
        co_await work(run);
    } catch (const OwnerGone&) {
        co_return false;
    } catch (...) {
        error = std::current_exception();
    }
    if (!run.alive())
        co_return false;
    if (m_runToken == token)
        setBusyKey(QString());
    if (run.current()) {
        if (error)
            setError(
                messageOf(error, failureText.isEmpty() ? QStringLiteral("Action failed.") : failureText));
        else if (!successText.isEmpty())
            setSuccess(successText);
        emit finished(key, !error);
    }
    co_return !error;
}

void ActionRunner::showSuccess(const QString& text) {
    setError(QString());
    setSuccess(text);
}

void ActionRunner::showError(const QString& text) {
    setSuccess(QString());
    setError(text);
}

void ActionRunner::showSuccess(const ActionRun& run, const QString& text) {
    if (run.current())
        showSuccess(text);
}

void ActionRunner::clearMessages() {
    setError(QString());
    setSuccess(QString());
}

void ActionRunner::resetScope() {
    ++m_scope;
    // A running action keeps running; its token no longer matches, so it clears nothing newer.
    ++m_runToken;
    setBusyKey(QString());
    clearMessages();
}

QString ActionRunner::messageOf(const std::exception_ptr& error, const QString& fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const client::ClientError& e) {
        return e.message().isEmpty() ? fallback : e.message();
    } catch (const ActionError& e) {
        return e.message().isEmpty() ? fallback : e.message();
    } catch (...) {
    }
    return fallback;
}

void ActionRunner::setBusyKey(const QString& key) {
    if (m_busyKey == key)
        return;
    m_busyKey = key;
    emit busyKeyChanged();
}

void ActionRunner::setError(const QString& text) {
    if (m_error == text)
        return;
    m_error = text;
    emit errorMessageChanged();
}

void ActionRunner::setSuccess(const QString& text) {
    if (m_success == text)
        return;
    m_success = text;
    emit successMessageChanged();
}

} // namespace tollvane::core
