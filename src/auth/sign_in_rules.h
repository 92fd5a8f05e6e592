#pragma once

#include <account_records.h>
#include <membership_role.h>
#include <vesperline_deep_link.h>

#include <QJsonObject>
#include <QString>
#include <optional>

// The pure rules of the sign-in screen and of the signed-in header.
namespace tollvane::auth {

inline constexpr char PENDING_SIGN_IN_KEY[] = "vesperline.oncall.pending-signin";
inline constexpr qint64 PENDING_SIGN_IN_TTL_MS = 900000;

// The trimmed address: at least 3 characters, shaped "x@y.z" where no part holds blanks or "@".
bool isValidEmail(const QString& email);

enum class SignInStep { Email, Auth };
enum class AuthMode { Code, Password };

struct PrimaryButtonInputs {
    SignInStep step = SignInStep::Email;
    AuthMode mode = AuthMode::Code;
    QString email;
    QString code;
    QString password;
    bool codeSent = false;
    bool busy = false;
    bool ssoBusy = false;
};

// Whether the primary button of the current step may be pressed.
bool primaryButtonEnabled(const PrimaryButtonInputs& in);

// The code requested on this device: address as typed (trimmed) and the moment of the request.
struct PendingSignIn {
    QString email;
    qint64 requestedAt = 0;

    QString toJsonText() const;
    // None unless `email` is a string and `requestedAt` a number.
    static std::optional<PendingSignIn> fromJsonText(const QString& text);
};

// An auth-code link may fill the form only for the address that asked for a code on this device,
// at most 15 minutes ago.
bool acceptAuthCodeLink(const core::AuthCodeDeepLink& link, const std::optional<PendingSignIn>& pending,
                        qint64 now);

// "JD" for john.doe@…, "JO" for john@…, "?" without a local part.
QString userInitials(const QString& email);
// First character of the trimmed name, upper-cased; "W" for a blank name.
QString workspaceInitial(const QString& name);
// "Free", "Starter", "Business", "Enterprise" or the plan with its first letter upper-cased;
// "-" without a membership. The account screens show the same labels.
using core::formatPlanLabel;
// The profile badge: "9+" above 9, none at 0 or less.
std::optional<QString> profileBadgeText(int count);

} // namespace tollvane::auth
