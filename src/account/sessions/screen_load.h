#pragma once

#include <lifetime.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::account::sessions {

// What the account screens share about loading the data only they show: a load on entry, on a
// change of workspace or account, on pull-to-refresh and on retry; the flags of a first load and of
// a pull; only the latest load's answer applies, and an answer asked for before the workspace or the
// account changed is dropped. A subclass reads the service in fetch() and applies through apply().
class ScreenLoad : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // A load that is not a pull-to-refresh is running.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    // A pull-to-refresh is running.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    // A load has answered since the screen opened (an empty list then means "nothing here").
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged FINAL)

public:
    ~ScreenLoad() override;

    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    bool loaded() const { return m_loaded; }

    // Pull-to-refresh.
    Q_INVOKABLE void refresh() { load(true); }
    // The error banner's Retry.
    Q_INVOKABLE void retry() { load(false); }

signals:
    void loadingChanged();
    void refreshingChanged();
    void loadedChanged();

protected:
    ScreenLoad(core::AppContext* root, QObject* parent);

    // Follows the context's workspace and account; the first load starts on the next turn of the
    // event loop, once the subclass is complete.
    void start();
    void load(bool pull);
    // Reads the service and applies through apply(sequence, ...). Runs detached.
    virtual QCoro::Task<> fetch(quint64 sequence) = 0;
    // Another workspace or account: forget what belonged to the previous one.
    virtual void clearForScope() {}
    // The load with this sequence is the latest and its workspace is still the selected one: its
    // answer may be applied. Ends the flags of the latest load either way.
    bool finish(quint64 sequence, quint64 scope);
    quint64 scope() const;

    QPointer<core::AppContext> m_root;
    core::Lifetime m_lifetime; // ends first (see the destructor)

private:
    void followScope();
    void setLoading(bool value);
    void setRefreshing(bool value);

    quint64 m_sequence = 0;
    quint64 m_scope = 0;
    bool m_loading = false;
    bool m_refreshing = false;
    bool m_loaded = false;
};

} // namespace tollvane::account::sessions
