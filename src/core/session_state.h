#pragma once

#include <account_records.h>

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::core {

// Who is signed in and for which workspace: the session token, the e-mail, the memberships, the
// selected workspace and the role in it. The client's credentials follow the token and the
// workspace. Every change of either ends the current scope: `scope()` grows and answers asked for
// an earlier scope are dropped by whoever asked.
class SessionState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userEmailChanged FINAL)
    Q_PROPERTY(QString userRole READ userRole NOTIFY userRoleChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY userRoleChanged FINAL)
    Q_PROPERTY(bool canManageBilling READ canManageBilling NOTIFY userRoleChanged FINAL)
    Q_PROPERTY(QVariantList orgs READ orgs NOTIFY membershipsChanged FINAL)
    Q_PROPERTY(QString selectedOrgId READ selectedOrgId NOTIFY selectedOrgChanged FINAL)
    Q_PROPERTY(QString selectedOrgName READ selectedOrgName NOTIFY selectedOrgChanged FINAL)

public:
    explicit SessionState(client::VesperlineOnCallClient& client, QObject* parent = nullptr);

    bool signedIn() const { return m_token.has_value(); }
    const std::optional<QString>& token() const { return m_token; }
    QString userEmail() const { return m_email; }
    QString userRole() const { return m_role; }
    bool readOnly() const;
    bool canManageBilling() const;
    const QList<client::WorkspaceMembership>& memberships() const { return m_memberships; }
    QVariantList orgs() const;
    QString selectedOrgId() const { return m_orgId.value_or(QString()); }
    const std::optional<QString>& selectedOrg() const { return m_orgId; }
    // The selected membership's name, or "Select workspace" when none matches.
    QString selectedOrgName() const;
    // Grows with every change of the token or the workspace.
    quint64 scope() const { return m_scope; }

    enum class Change { None, Workspace, Session };
    // Takes the token (an empty one counts as none) and the workspace, gives them to the client and
    // says what changed: the token (Session), only the workspace (Workspace) or nothing.
    Change adopt(std::optional<QString> token, std::optional<QString> orgId);
    void setUserEmail(const QString& email);
    void setRole(const QString& role);
    void setMemberships(QList<client::WorkspaceMembership> memberships);
    // Signed out: no token, no workspace, no memberships, the read-only role, no e-mail. The
    // client's credentials are cleared too.
    void clear();
    // Ends the current scope without changing the credentials (a sign-out has begun). Until the
    // next adopt() or clear(), `ending()` holds and nothing new may be asked under these credentials.
    void endScope() {
        ++m_scope;
        m_ending = true;
    }
    bool ending() const { return m_ending; }

signals:
    void signedInChanged();
    void userEmailChanged();
    void userRoleChanged();
    void membershipsChanged();
    void selectedOrgChanged();

private:
    client::VesperlineOnCallClient& m_client;
    std::optional<QString> m_token;
    QString m_email;
    QString m_role;
    QList<client::WorkspaceMembership> m_memberships;
    std::optional<QString> m_orgId;
    quint64 m_scope = 0;
    bool m_ending = false;
};

} // namespace tollvane::core
