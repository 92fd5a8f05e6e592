#pragma once

// The rules of the sessions, portfolio, passkeys and billing screens, on plain inputs.

#include <account_records.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tollvane::account::sessions {

// ---------------------------------------------------------------- sessions

// "Mobile login code", "Magic link", "Password", "Passkey", any other value itself, "Sign-in"
// when empty.
QString sessionMethodLabel(const QString& method);

struct SessionRowTexts {
    QString title;    // the device, " · This device" for the current session
    QString subtitle; // the method label, " · {ip}" when known
    QString lastActive;
    QString actionLabel; // "Sign out here" or "Revoke"
    friend bool operator==(const SessionRowTexts&, const SessionRowTexts&) = default;
};
SessionRowTexts sessionRowTexts(const client::SessionEntry& session, const QDateTime& now,
                                const QLocale& locale = QLocale());

// "Sign out other devices" is offered with more than one session while nothing runs.
bool canRevokeOthers(int sessionCount, bool busy);

struct Confirmation {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive = true;
    friend bool operator==(const Confirmation&, const Confirmation&) = default;
};

// The four ways to end sessions, what each asks first and where each ends: a list to load again,
// or the sign-out of this program (whenever the session this program uses is among the revoked).
enum class Revocation { Other, Current, AllOthers, All };
struct RevocationPlan {
    Confirmation confirmation;
    bool endsInSignOut = false;
    QString failureText;
    friend bool operator==(const RevocationPlan&, const RevocationPlan&) = default;
};
RevocationPlan revocationPlan(Revocation kind, const QString& device = QString());
// A single session's revocation: Current for the session of this program, else Other.
Revocation revocationOf(const client::SessionEntry& session);

// ---------------------------------------------------------------- passkeys

struct MfaSummary {
    QString headline;   // "Enabled", "Setup in progress" or "Not enabled"
    QString tone;       // "success" for Enabled, else ""
    QString detail;     // "TOTP: On · Passkeys: 2 · Recovery codes left: 6"
    QString requiredBy; // "Required by workspace policy: a, b", or empty
    friend bool operator==(const MfaSummary&, const MfaSummary&) = default;
};
MfaSummary summarizeMfa(const client::MfaStatus& status);

// ---------------------------------------------------------------- billing

struct BillingView {
    QString planName;
    QString note;
    QString buttonLabel;
    QString consolePath;  // "/settings/billing" or "/settings/plan"
    bool canOpen = false; // a workspace is selected
    friend bool operator==(const BillingView&, const BillingView&) = default;
};
// The billing plan read for the selected workspace (none when the read failed or has not
// answered) and the selected membership, whose role decides ("member" when it has none).
BillingView billingView(const std::optional<QString>& billingPlan,
                        const std::optional<client::WorkspaceMembership>& selected);

// The console link screen's parameters for the billing button.
QVariantMap billingConsoleParams(const BillingView& view);

} // namespace tollvane::account::sessions
