#include "single_sign_on.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace tollvane::auth {

namespace {

std::optional<SsoOption> optionFor(const std::optional<client::SsoProviderRouting>& provider,
                                   const QString& key, const QString& fallbackLabel) {
    if (!provider || !provider->enabled)
        return std::nullopt;
    const QString label = provider->label ? provider->label->trimmed() : QString();
    return SsoOption{key, label.isEmpty() ? fallbackLabel : label};
}

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    // QRandomGenerator::system() reads the operating system's secure source.
    QRandomGenerator* generator = QRandomGenerator::system();
    if (!generator)
        throw std::runtime_error("Cryptographically secure random generator is unavailable on this device");
    for (int i = 0; i < count; ++i)
        bytes[i] = char(generator->bounded(256));
    return bytes;
}

} // namespace

SignInPolicy resolveSignInPolicy(const std::optional<client::SsoRouting>& routing) {
    if (!routing)
        return {};
    QList<SsoOption> options;
    if (auto saml = optionFor(routing->saml, QStringLiteral("saml"), QStringLiteral("SAML SSO")))
        options.append(*saml);
    if (auto oidc = optionFor(routing->oidc, QStringLiteral("oidc"), QStringLiteral("Company SSO")))
        options.append(*oidc);

    SignInPolicy policy;
    policy.domain = routing->domain;
    const bool routed = routing->domainRouted || (routing->saml && routing->saml->orgRouted) ||
                        (routing->oidc && routing->oidc->orgRouted);
    if (options.isEmpty() || (!routing->ssoRequiredForDomain && !routed))
        return policy;
    policy.mode =
        routing->ssoRequiredForDomain ? QStringLiteral("sso_enforced") : QStringLiteral("sso_optional");
    policy.primarySso = options.value(0);
    if (options.size() > 1)
        policy.secondarySso = options.value(1);
    policy.allowBreakGlassPassword = routing->ssoRequiredForDomain;
    return policy;
}

QString resolveMobileSsoRedirectUri(const std::optional<QString>& configured) {
    if (configured) {
        const QString value = configured->trimmed();
        if (value == QLatin1String(DEFAULT_SSO_REDIRECT_URI))
            return value;
        for (const QString& host : core::AUTH_APP_LINK_HOSTS) {
            if (value == QStringLiteral("https://") + host + QLatin1String(core::AUTH_APP_LINK_PATH))
                return value;
        }
    }
    return QString::fromLatin1(DEFAULT_SSO_REDIRECT_URI);
}

QByteArray sha256Bytes(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString base64UrlEncode(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString computePkceS256Challenge(const QString& verifier) {
    QByteArray bytes;
    bytes.reserve(verifier.size());
    for (const QChar c : verifier)
        bytes.append(char(c.unicode() & 0xFF));
    return base64UrlEncode(sha256Bytes(bytes));
}

bool constantTimeEqual(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char16_t(a[i].unicode() ^ b[i].unicode());
    return difference == 0;
}

PkceSession createPkceSession(const QString& email, const std::optional<QString>& provider, qint64 now) {
    PkceSession session;
    session.codeVerifier = base64UrlEncode(randomBytes(48));
    session.codeChallenge = computePkceS256Challenge(session.codeVerifier);
    session.state = base64UrlEncode(randomBytes(24));
    session.email = email.trimmed().toLower();
    session.provider = provider && !provider->isEmpty() ? *provider : QStringLiteral("auto");
    session.createdAt = now;
    return session;
}

PendingMobileSso PendingMobileSso::fromSession(const PkceSession& session) {
    return PendingMobileSso{session.codeVerifier, session.state, session.email, session.provider,
                            session.createdAt};
}

QString PendingMobileSso::toJsonText() const {
    // Field order as stored: codeVerifier, state, email, provider, createdAt.
    const QString text =
        QStringLiteral("{\"codeVerifier\":%1,\"state\":%2,\"email\":%3,\"provider\":%4,\"createdAt\":%5}");
    auto quoted = [](const QString& value) {
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    return text.arg(quoted(codeVerifier), quoted(state), quoted(email), quoted(provider),
                    QString::number(createdAt));
}

std::optional<PendingMobileSso> PendingMobileSso::fromJsonText(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue createdAt = o.value(QStringLiteral("createdAt"));
    const QString provider = o.value(QStringLiteral("provider")).toString();
    if (!o.value(QStringLiteral("codeVerifier")).isString() || !o.value(QStringLiteral("state")).isString() ||
        !o.value(QStringLiteral("email")).isString() || !createdAt.isDouble() ||
        !std::isfinite(createdAt.toDouble()))
        return std::nullopt;
    if (provider != QLatin1String("oidc") && provider != QLatin1String("saml") &&
        provider != QLatin1String("auto"))
        return std::nullopt;
    return PendingMobileSso{
        o.value(QStringLiteral("codeVerifier")).toString(), o.value(QStringLiteral("state")).toString(),
        o.value(QStringLiteral("email")).toString(), provider, qint64(createdAt.toDouble())};
}

QString ssoCallbackFailureCode(SsoCallbackFailure failure) {
    switch (failure) {
    case SsoCallbackFailure::NoPendingSso:
        return QStringLiteral("no_pending_sso");
    case SsoCallbackFailure::MalformedCallback:
        return QStringLiteral("malformed_callback");
    case SsoCallbackFailure::Expired:
        return QStringLiteral("expired");
    case SsoCallbackFailure::StateMismatch:
        return QStringLiteral("state_mismatch");
    }
    return {};
}

SsoCallbackValidation validatePendingSsoCallback(const core::SsoTicketDeepLink& link,
                                                 const std::optional<PendingMobileSso>& pending, qint64 now) {
    static const QRegularExpression ticketShape(QStringLiteral("^[A-Za-z0-9_-]{32,128}$"));
    static const QRegularExpression stateShape(QStringLiteral("^[A-Za-z0-9._~-]{16,128}$"));
    if (!pending)
        return SsoCallbackFailure::NoPendingSso;
    if (!ticketShape.match(link.ticket).hasMatch() || !stateShape.match(link.state).hasMatch())
        return SsoCallbackFailure::MalformedCallback;
    const qint64 age = now - pending->createdAt;
    if (age < 0 || age > MOBILE_SSO_MAX_AGE_MS)
        return SsoCallbackFailure::Expired;
    if (!constantTimeEqual(link.state, pending->state))
        return SsoCallbackFailure::StateMismatch;
    return *pending;
}

} // namespace tollvane::auth
