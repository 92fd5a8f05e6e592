#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tollvane::auth {

// Where the console link screen sends the user: a console path on the trusted console, or an
// outside page; always in the system browser.
class ConsoleLinkController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString consolePath READ consolePath WRITE setConsolePath NOTIFY changed)
    Q_PROPERTY(QString externalUri READ externalUri WRITE setExternalUri NOTIFY changed)
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY changed)
    Q_PROPERTY(QString target READ target NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY changed)

public:
    using QObject::QObject;

    QString consolePath() const { return m_consolePath; }
    void setConsolePath(const QString& value);
    QString externalUri() const { return m_externalUri; }
    void setExternalUri(const QString& value);
    QString orgId() const { return m_orgId; }
    void setOrgId(const QString& value);

    // Empty when there is none.
    QString target() const;
    QString warning() const;
    bool canOpen() const;
    Q_INVOKABLE bool open() const;

signals:
    void changed();

private:
    QString m_consolePath;
    QString m_externalUri;
    QString m_orgId;
};

} // namespace tollvane::auth
