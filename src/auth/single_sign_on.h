#pragma once

#include <account_records.h>
#include <vesperline_deep_link.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

// Single sign-on: the policy an address must follow, the PKCE proof key (RFC 7636, S256) kept on
// the device while the identity provider runs, and the checks a returning ticket link must pass.
namespace tollvane::auth {

inline constexpr char PENDING_MOBILE_SSO_KEY[] = "vesperline.oncall.pending-mobile-sso";
inline constexpr qint64 MOBILE_SSO_MAX_AGE_MS = 600000;
inline constexpr char DEFAULT_SSO_REDIRECT_URI[] = "vesperline://auth/sso";

struct SsoOption {
    QString provider; // "saml" or "oidc"
    QString label;
    friend bool operator==(const SsoOption&, const SsoOption&) = default;
};

struct SignInPolicy {
    QString mode = QStringLiteral("standard"); // "standard", "sso_optional", "sso_enforced"
    std::optional<QString> domain;
    std::optional<SsoOption> primarySso;
    std::optional<SsoOption> secondarySso;
    bool allowBreakGlassPassword = false;
    friend bool operator==(const SignInPolicy&, const SignInPolicy&) = default;
};

SignInPolicy resolveSignInPolicy(const std::optional<client::SsoRouting>& routing);

// The configured redirect when it is one of the four allowed addresses, else vesperline://auth/sso.
QString resolveMobileSsoRedirectUri(const std::optional<QString>& configured);

QByteArray sha256Bytes(const QByteArray& bytes);
// RFC 4648 §5 alphabet, no padding.
QString base64UrlEncode(const QByteArray& bytes);
// The verifier's characters reduced to their low 8 bits, hashed, base64url-encoded (43 characters).
QString computePkceS256Challenge(const QString& verifier);
// False at once for different lengths; otherwise compares every character.
bool constantTimeEqual(const QString& a, const QString& b);

struct PkceSession {
    QString codeVerifier;  // 64 characters
    QString codeChallenge; // 43 characters
    QString state;         // 32 characters
    QString email;         // trimmed, lower-cased
    QString provider;      // "saml", "oidc" or "auto"
    qint64 createdAt = 0;
};

// Fails with std::runtime_error when the system has no secure random generator.
PkceSession createPkceSession(const QString& email, const std::optional<QString>& provider, qint64 now);

struct PendingMobileSso {
    QString codeVerifier;
    QString state;
    QString email;
    QString provider;
    qint64 createdAt = 0;

    static PendingMobileSso fromSession(const PkceSession& session);
    QString toJsonText() const;
    static std::optional<PendingMobileSso> fromJsonText(const QString& text);
};

enum class SsoCallbackFailure { NoPendingSso, MalformedCallback, Expired, StateMismatch };
QString ssoCallbackFailureCode(SsoCallbackFailure failure);

using SsoCallbackValidation = std::variant<PendingMobileSso, SsoCallbackFailure>;
SsoCallbackValidation validatePendingSsoCallback(const core::SsoTicketDeepLink& link,
                                                 const std::optional<PendingMobileSso>& pending, qint64 now);

} // namespace tollvane::auth
