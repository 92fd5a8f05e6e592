#include "login_item_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace tollvane::host {

namespace {

// A desktop entry's Exec argument: in double quotes with ", `, $ and \ escaped, and % doubled (a
// field code otherwise).
QString quotedExecArgument(const QString& argument) {
    QString escaped;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            escaped += QLatin1Char('%');
        escaped += c;
    }
    // The desktop entry's own escapes for a string value: a backslash is written twice.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString autostartEntry(const QString& program) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tollvane\n"
                          "Comment=Get paged, see what is firing and act on it\n"
                          "Exec=%1\n"
                          "Icon=tollvane\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedExecArgument(program));
}

XdgLoginItem::XdgLoginItem(QString autostartDir, const QString& desktopFileId, QString program)
    : m_dir(std::move(autostartDir))
    , m_filePath(m_dir + QLatin1Char('/') + desktopFileId + QStringLiteral(".desktop"))
    , m_program(std::move(program)) {}

bool XdgLoginItem::isEnabled() const {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An entry the desktop's own settings turned off is not a login item.
    const QByteArray text = file.readAll();
    return !text.contains("\nHidden=true") && !text.contains("\nX-GNOME-Autostart-enabled=false");
}

bool XdgLoginItem::setEnabled(bool enabled) {
    if (!enabled)
        return !QFile::exists(m_filePath) || QFile::remove(m_filePath);
    if (!QDir().mkpath(m_dir))
        return false;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(autostartEntry(m_program).toUtf8());
    return file.commit();
}

std::unique_ptr<core::LoginItem> createLoginItem(const QString& desktopFileId) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return nullptr;
    return std::make_unique<XdgLoginItem>(config + QStringLiteral("/autostart"), desktopFileId,
                                          QCoreApplication::applicationFilePath());
}

} // namespace tollvane::host
