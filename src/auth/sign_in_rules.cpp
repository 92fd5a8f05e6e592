#include "sign_in_rules.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

namespace tollvane::auth {

bool isValidEmail(const QString& email) {
    static const QRegularExpression shape(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"));
    const QString trimmed = email.trimmed();
    return trimmed.size() >= 3 && shape.match(trimmed).hasMatch();
}

bool primaryButtonEnabled(const PrimaryButtonInputs& in) {
    if (in.busy || in.ssoBusy || !isValidEmail(in.email))
        return false;
    if (in.step == SignInStep::Email)
        return true;
    if (in.mode == AuthMode::Code)
        return !in.codeSent || in.code.trimmed().size() == 6;
    return !in.password.isEmpty();
}

QString PendingSignIn::toJsonText() const {
    QJsonObject object{{QStringLiteral("email"), email},
                       {QStringLiteral("requestedAt"), double(requestedAt)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<PendingSignIn> PendingSignIn::fromJsonText(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue email = object.value(QStringLiteral("email"));
    const QJsonValue requestedAt = object.value(QStringLiteral("requestedAt"));
    if (!email.isString() || !requestedAt.isDouble() || !std::isfinite(requestedAt.toDouble()))
        return std::nullopt;
    return PendingSignIn{email.toString(), qint64(requestedAt.toDouble())};
}

bool acceptAuthCodeLink(const core::AuthCodeDeepLink& link, const std::optional<PendingSignIn>& pending,
                        qint64 now) {
    if (!pending)
        return false;
    const qint64 age = now - pending->requestedAt;
    if (age < 0 || age > PENDING_SIGN_IN_TTL_MS)
        return false;
    return link.email.trimmed().toLower() == pending->email.trimmed().toLower();
}

QString userInitials(const QString& email) {
    const QString local = email.section(QLatin1Char('@'), 0, 0).trimmed();
    if (local.isEmpty())
        return QStringLiteral("?");
    static const QRegularExpression separators(QStringLiteral("[._-]+"));
    const QStringList pieces = local.split(separators, Qt::SkipEmptyParts);
    if (pieces.size() >= 2)
        return (pieces[0].left(1) + pieces[1].left(1)).toUpper();
    return local.left(2).toUpper();
}

QString workspaceInitial(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("W") : trimmed.left(1).toUpper();
}

std::optional<QString> profileBadgeText(int count) {
    if (count <= 0)
        return std::nullopt;
    return count > 9 ? QStringLiteral("9+") : QString::number(count);
}

} // namespace tollvane::auth
