#pragma once

#include "screen_load.h"
#include "sessions_rules.h"

#include <action_runner.h>
#include <row_list_model.h>

#include <QVariantMap>

namespace tollvane::account::sessions {

// The active sign-in sessions of the account, with revocation of one, of all others or of all.
// Revoking the session this program uses (alone or with all) ends in the program's sign-out, so
// nothing keeps acting with a dead token; the others reload the list. One action at a time; the
// error banner shows the load's failure or the last action's.
class SessionsController : public tollvane::account::sessions::ScreenLoad {
    Q_OBJECT
    QML_ELEMENT
    // Roles: itemId (session id), title, method (the method label and address), lastActive,
    // actionLabel, current.
    Q_PROPERTY(tollvane::ui::RowListModel* sessions READ sessions CONSTANT FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString busyAction READ busyAction NOTIFY busyActionChanged FINAL)
    Q_PROPERTY(bool canRevokeOthers READ canRevokeOthers NOTIFY canRevokeOthersChanged FINAL)

public:
    explicit SessionsController(QObject* parent = nullptr);
    SessionsController(core::AppContext* root, QObject* parent);
    ~SessionsController() override;

    ui::RowListModel* sessions() { return &m_sessions; }
    const QList<client::SessionEntry>& sessionList() const { return m_entries; }
    QString errorMessage() const;
    QString busyAction() const { return m_runner.busyKey(); }
    bool canRevokeOthers() const { return sessions::canRevokeOthers(m_entries.size(), m_runner.busy()); }
    core::ActionRunner* runner() { return &m_runner; }

    // The confirmation of each action: {title, message, confirmLabel, destructive}; empty for an
    // unknown session.
    Q_INVOKABLE QVariantMap revokePrompt(const QString& sessionId) const;
    Q_INVOKABLE QVariantMap revokeOthersPrompt() const;
    Q_INVOKABLE QVariantMap revokeAllPrompt() const;
    // Run after the confirmation.
    Q_INVOKABLE void revoke(const QString& sessionId);
    Q_INVOKABLE void revokeOthers();
    Q_INVOKABLE void revokeAll();

signals:
    void errorMessageChanged();
    void busyActionChanged();
    void canRevokeOthersChanged();

protected:
    QCoro::Task<> fetch(quint64 sequence) override;
    void clearForScope() override;

private:
    void setEntries(const QList<client::SessionEntry>& entries);
    void setLoadError(const QString& text);
    void runRevocation(const QString& key, Revocation kind, QString sessionId);

    QList<client::SessionEntry> m_entries;
    QString m_loadError;
    ui::RowListModel m_sessions;
    core::ActionRunner m_runner;
};

} // namespace tollvane::account::sessions
