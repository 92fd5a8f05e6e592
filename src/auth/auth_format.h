#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tollvane::auth {

// The sign-in rules QML needs for the header and the workspace switcher.
class AuthFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString userInitials(const QString& email) const;
    Q_INVOKABLE QString workspaceInitial(const QString& name) const;
    // A membership as AppContext.orgs lists it; an empty map is no membership.
    Q_INVOKABLE QString planLabel(const QVariantMap& membership) const;
    // "{plan label} · {role}".
    Q_INVOKABLE QString membershipLine(const QVariantMap& membership) const;
    // Empty when no badge is drawn.
    Q_INVOKABLE QString profileBadge(int count) const;
};

} // namespace tollvane::auth
