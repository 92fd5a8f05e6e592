#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace tollvane::core {

inline constexpr char DEEP_LINK_SCHEME[] = "vesperline";

// The program's deep links: the one found on the command line at start, and those handed over by
// later starts. The command line carries a link only when exactly one argument follows the program
// path and it parses as a URL of the vesperline scheme.
class DeepLinks : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLink READ currentLink NOTIFY currentLinkChanged)
public:
    using QObject::QObject;

    // `arguments` starts with the program path, as the process received it.
    static std::optional<QString> linkFromCommandLine(const QStringList& arguments);

    // At start: keeps a link found on the command line as the initial and current link.
    void readCommandLine(const QStringList& arguments);
    // A later start's command line: a link becomes current and is delivered as linkReceived.
    void handleForwardedCommandLine(const QStringList& arguments);

    // The link the program was started with, handed out once; empty afterwards or when there was none.
    QString takeInitialLink();
    QString currentLink() const { return m_current; }

signals:
    void linkReceived(const QString& link);
    void currentLinkChanged();

private:
    void setCurrent(const QString& link);

    QString m_initial;
    QString m_current;
};

} // namespace tollvane::core
