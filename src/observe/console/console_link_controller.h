#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::console {

// "Paused" when on-call is disabled; otherwise the first active responder's address up to its at
// sign, or "Active" when none is listed.
QString onCallSummaryText(bool enabled, const QStringList& activeResponders);

// Where the console link screen sends the user (a console path on the trusted console, or an
// outside page; always in the system browser) and the workspace summary it shows beside it.
class ConsoleLinkController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString consolePath READ consolePath WRITE setConsolePath NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString externalUri READ externalUri WRITE setExternalUri NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString target READ target NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString warning READ warning NOTIFY targetChanged FINAL)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
    Q_PROPERTY(int firing READ firing NOTIFY firingChanged FINAL)
    Q_PROPERTY(int downChecks READ downChecks NOTIFY downChecksChanged FINAL)
    Q_PROPERTY(QString onCallText READ onCallText NOTIFY onCallTextChanged FINAL)

public:
    // Follows AppContext's instance when there is one.
    explicit ConsoleLinkController(QObject* parent = nullptr);

    QString consolePath() const { return m_consolePath; }
    void setConsolePath(const QString& value);
    QString externalUri() const { return m_externalUri; }
    void setExternalUri(const QString& value);

    // Empty when there is none.
    QString target() const;
    QString warning() const;
    bool canOpen() const;
    QString subtitle() const;
    int firing() const;
    int downChecks() const;
    QString onCallText() const;
    Q_INVOKABLE bool open() const;

signals:
    void targetChanged();
    void subtitleChanged();
    void firingChanged();
    void downChecksChanged();
    void onCallTextChanged();

private:
    QPointer<core::AppContext> m_context;
    QString m_consolePath;
    QString m_externalUri;
};

} // namespace tollvane::console
