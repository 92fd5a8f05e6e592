#include "app_version.h"

#include <tollvane/build_settings.h>

#include <QStringList>

namespace tollvane::core {

namespace {

qint64 versionPiece(const QStringList& pieces, int index) {
    if (index >= pieces.size())
        return 0;
    bool ok = false;
    const qint64 value = pieces.at(index).toLongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QString runningAppVersion() {
    const QString version = QString::fromUtf8(build::version).trimmed();
    return version.isEmpty() ? QString::fromLatin1(FALLBACK_APP_VERSION) : version;
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const qint64 x = versionPiece(left, i);
        const qint64 y = versionPiece(right, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QString> upgradeMessageFor(const client::MobileConfig& config, const QString& running) {
    if (!config.minVersion || compareVersions(running, *config.minVersion) >= 0)
        return std::nullopt;
    if (config.message && !config.message->isEmpty())
        return *config.message;
    return QStringLiteral("Please update to version %1 or later.").arg(*config.minVersion);
}

} // namespace tollvane::core
