#include "session_state.h"

#include "roles.h"

#include <vesperline_on_call_client.h>

namespace tollvane::core {

SessionState::SessionState(client::VesperlineOnCallClient& client, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_role(QString::fromLatin1(READ_ONLY_ROLE)) {}

bool SessionState::readOnly() const {
    return isReadOnlyRole(m_role);
}

bool SessionState::canManageBilling() const {
    return core::canManageBilling(m_role);
}

QVariantList SessionState::orgs() const {
    QVariantList list;
    list.reserve(m_memberships.size());
    for (const auto& membership : m_memberships)
        list.append(membership.toJson().toVariantMap());
    return list;
}

QString SessionState::selectedOrgName() const {
    if (m_orgId) {
        for (const auto& membership : m_memberships) {
            if (membership.id == *m_orgId)
                return membership.name;
        }
    }
    return QStringLiteral("Select workspace");
}

SessionState::Change SessionState::adopt(std::optional<QString> token, std::optional<QString> orgId) {
    if (token && token->isEmpty())
        token.reset();
    const bool tokenChanged = token != m_token;
    const bool orgChanged = orgId != m_orgId;
    m_token = std::move(token);
    m_orgId = std::move(orgId);
    m_client.setSession(m_token, m_orgId);
    m_ending = false;
    if (!tokenChanged && !orgChanged)
        return Change::None;
    ++m_scope;
    if (tokenChanged)
        emit signedInChanged();
    if (orgChanged)
        emit selectedOrgChanged();
    return tokenChanged ? Change::Session : Change::Workspace;
}

void SessionState::setUserEmail(const QString& email) {
    if (m_email == email)
        return;
    m_email = email;
    emit userEmailChanged();
}

void SessionState::setRole(const QString& role) {
    if (m_role == role)
        return;
    m_role = role;
    emit userRoleChanged();
}

void SessionState::setMemberships(QList<client::WorkspaceMembership> memberships) {
    m_memberships = std::move(memberships);
    emit membershipsChanged();
    emit selectedOrgChanged(); // the selected name may have changed
}

void SessionState::clear() {
    adopt(std::nullopt, std::nullopt);
    ++m_scope;
    if (!m_memberships.isEmpty())
        setMemberships({});
    setRole(QString::fromLatin1(READ_ONLY_ROLE));
    setUserEmail(QString());
}

} // namespace tollvane::core
