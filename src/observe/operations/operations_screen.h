#pragma once

#include <action_runner.h>
#include <lifetime.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace tollvane::core {
class AppContext;
}
namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::operations {

// The outcome of one call of a load that starts several at once: its value, or its failure.
template <class T> struct Settled {
    std::optional<T> value;
    std::exception_ptr error;
    bool ok() const { return value.has_value(); }
};

// Awaits the task and keeps its failure instead of throwing it. Call it for every list first (the
// requests start at once), then await the results.
template <class T> QCoro::Task<Settled<T>> settle(QCoro::Task<T> task) {
    Settled<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// The shared shape of an operations screen: a list (or a few) read from the service, loaded on
// entry, on a change of workspace and on pull-to-refresh, with a failure that shows as an error with
// a retry (never as an empty list), and row actions run one at a time through an action runner.
//
// A screen implements fetch(): it starts its calls, awaits them and returns the work that applies
// their results. Only the answer of the latest load of the current workspace is applied; the
// previous data stays while a reload runs. A change of workspace clears the screen's data at once
// (clear()), drops the answers of running loads and actions, and loads again. Every action goes
// through act(), which does nothing for a read-only role, so a read-only member never writes,
// whatever the view offers.
class OperationsScreen : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(OperationsScreen)
    QML_UNCREATABLE("The base of the operations screens' controllers")
    // On until the first load of the workspace ends.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    // A pull-to-refresh runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    // The failure of the last load, for the error banner with "Retry"; empty after a success.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    // The key of the running action ("" when none); every action is disabled while it is set.
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY busyKeyChanged FINAL)
    Q_PROPERTY(QString actionError READ actionError NOTIFY actionErrorChanged FINAL)
    Q_PROPERTY(QString actionSuccess READ actionSuccess NOTIFY actionSuccessChanged FINAL)

public:
    explicit OperationsScreen(QObject* parent = nullptr);
    ~OperationsScreen() override;

    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString loadError() const { return m_loadError; }
    bool readOnly() const;
    QString busyKey() const { return m_runner.busyKey(); }
    QString actionError() const { return m_runner.errorMessage(); }
    QString actionSuccess() const { return m_runner.successMessage(); }
    core::ActionRunner* runner() { return &m_runner; }

    // Loads again, keeping what is shown (the banner's "Retry").
    Q_INVOKABLE void reload();
    // Pull-to-refresh: the same, with the refreshing mark.
    Q_INVOKABLE void refresh();
    // The load as a task (tests await it); it ends once its answer is applied or dropped.
    QCoro::Task<> load();

    void classBegin() override {}
    // A screen made by QML loads on entry.
    void componentComplete() override;

signals:
    void loadingChanged();
    void refreshingChanged();
    void loadErrorChanged();
    void readOnlyChanged();
    void busyKeyChanged();
    void actionErrorChanged();
    void actionSuccessChanged();
    // After every load whose answer was applied (tests wait on it).
    void loaded();

protected:
    using Apply = std::function<void()>;

    core::AppContext* root() const;
    client::VesperlineOnCallClient& service() const;

    // Starts the screen's calls and returns what applies their answer. Reads members before its
    // first await only: it may resume after the screen has gone. A failure that should show as the
    // load error is thrown.
    virtual QCoro::Task<Apply> fetch() = 0;
    // The screen's fixed text for a failed load without a message of its own.
    virtual QString loadFailureText() const = 0;
    // The text the banner shows for a failed load.
    virtual QString loadErrorText(const std::exception_ptr& error) const;
    // Forgets every record of the previous workspace.
    virtual void clear() = 0;

    // Runs an action under its key unless the role is read-only or another action runs; false when
    // it did not start. The work sees an ActionRun: after its awaits it checks run.current() before
    // touching the screen (use reloadAfter()).
    bool act(const QString& key, core::ActionRunner::Work work, const QString& successText,
             const QString& failureText);
    // Reloads when the run still belongs to this screen and workspace.
    void reloadAfter(const core::ActionRun& run);

    void setLoadError(const QString& text);
    core::Lifetime& lifetime() { return m_lifetime; }

private:
    void workspaceChanged();
    void setLoading(bool value);
    void setRefreshing(bool value);
    QCoro::Task<> runLoad();

    QPointer<core::AppContext> m_root;
    bool m_loading = true;
    bool m_refreshing = false;
    QString m_loadError;
    quint64 m_sequence = 0;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::operations
