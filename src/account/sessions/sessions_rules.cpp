/*
 * Turns session, MFA and billing records into the texts, flags and plans the account screens show.
 * These are stateless free functions that the controllers call with plain inputs. A session gets a
 * method label, its row texts and a revocation plan for each kind. An MFA status becomes a
 * headline, a tone and a detail line. A billing plan and the selected membership become a
 * BillingView, and that view becomes the console link's parameters.
 */
#include "sessions_rules.h"

#include <formatters.h>
#include <membership_role.h>
#include <roles.h>

namespace tollvane::account::sessions {

// ---------------------------------------------------------------- sessions

QString sessionMethodLabel(const QString& method) {
    // An empty method reads "Sign-in"; an unknown one is shown as it comes, so "sso" shows "sso".
    if (method.isEmpty())
        return QStringLiteral("Sign-in");
    if (method == QLatin1String("mobile_code"))
        return QStringLiteral("Mobile login code");
    if (method == QLatin1String("link"))
        return QStringLiteral("Magic link");
    if (method == QLatin1String("password"))
        return QStringLiteral("Password");
    if (method == QLatin1String("passkey"))
        return QStringLiteral("Passkey");
    return method;
}

SessionRowTexts sessionRowTexts(const client::SessionEntry& session, const QDateTime& now,
                                const QLocale& locale) {
    SessionRowTexts texts;
    // The current session is marked, e.g. "Laptop" becomes "Laptop · This device".
    texts.title = session.current ? session.device + QStringLiteral(" · This device") : session.device;
    texts.subtitle = sessionMethodLabel(session.method);
    // The address is optional; without it the subtitle is the method label alone.
    if (session.ip)
        texts.subtitle += QStringLiteral(" · ") + *session.ip;
    // Puts the relative time first and the clock time in the given locale second, both taken from
    // the last-seen moment.
    texts.lastActive = QStringLiteral("Last active %1 (%2)")
                           .arg(ui::formatRelativeTime(session.lastSeenAt, now),
                                ui::formatClockTime(session.lastSeenAt, locale));
    texts.actionLabel = session.current ? QStringLiteral("Sign out here") : QStringLiteral("Revoke");
    return texts;
}

bool canRevokeOthers(int sessionCount, bool busy) {
    // (1, false) gives false, (2, false) gives true, and (3, true) gives false.
    return !busy && sessionCount > 1;
}

// The device is used only in the Other title. Current and All end in sign-out, since both revoke
// this program's session. The destructive flag keeps its default, true, in all four.
RevocationPlan revocationPlan(Revocation kind, const QString& device) {
    switch (kind) {
    case Revocation::Other:
        return RevocationPlan{Confirmation{QStringLiteral("Revoke %1?").arg(device),
                                           QStringLiteral("That device will need to sign in again."),
                                           QStringLiteral("Revoke")},
                              false, QStringLiteral("Revoke failed")};
    case Revocation::Current:
        return RevocationPlan{Confirmation{QStringLiteral("Sign out this device?"),
                                           QStringLiteral("You will return to the sign-in screen."),
                                           QStringLiteral("Sign out")},
                              true, QStringLiteral("Sign out failed")};
    case Revocation::AllOthers:
        return RevocationPlan{
            Confirmation{
                QStringLiteral("Sign out other devices?"),
                QStringLiteral("Other browsers and Tollvane installs will need to sign in again. This "
                               "device stays signed in."),
                QStringLiteral("Revoke others")},
            false, QStringLiteral("Revoke failed")};
    case Revocation::All:
        return RevocationPlan{
            Confirmation{QStringLiteral("Sign out everywhere?"),
                         QStringLiteral("This ends every active session, including this device."),
                         QStringLiteral("Sign out all")},
            true, QStringLiteral("Sign out failed")};
    }
    // Reached only by a value outside the four enumerators: an empty plan that does not sign out.
    return {};
}

Revocation revocationOf(const client::SessionEntry& session) {
    return session.current ? Revocation::Current : Revocation::Other;
}

// ---------------------------------------------------------------- passkeys

MfaSummary summarizeMfa(const client::MfaStatus& status) {
    MfaSummary summary;
    // Passkeys alone count as enabled, without TOTP. A pending TOTP matters only when neither is
    // on, and the tone stays empty outside "Enabled".
    if (status.totpEnabled || status.passkeys > 0) {
        summary.headline = QStringLiteral("Enabled");
        summary.tone = QStringLiteral("success");
    } else if (status.totpPending) {
        summary.headline = QStringLiteral("Setup in progress");
    } else {
        summary.headline = QStringLiteral("Not enabled");
    }
    // With TOTP off, 2 passkeys and 6 codes: "TOTP: Off · Passkeys: 2 · Recovery codes left: 6".
    summary.detail = QStringLiteral("TOTP: %1 · Passkeys: %2 · Recovery codes left: %3")
                         .arg(status.totpEnabled ? QStringLiteral("On") : QStringLiteral("Off"))
                         .arg(status.passkeys)
                         .arg(status.recoveryCodesRemaining);
    // Left empty when no workspace requires MFA; otherwise the workspaces are joined with ", ".
    if (!status.requiredByOrgs.isEmpty())
        summary.requiredBy = QStringLiteral("Required by workspace policy: ") +
                             status.requiredByOrgs.join(QStringLiteral(", "));
    return summary;
}

// ---------------------------------------------------------------- billing

BillingView billingView(const std::optional<QString>& billingPlan,
                        const std::optional<client::WorkspaceMembership>& selected) {
    BillingView view;
    // A non-empty billing plan wins. A missing or empty one falls back to the label taken from the
    // membership.
    view.planName = billingPlan && !billingPlan->isEmpty() ? core::formatPlanLabel(std::nullopt, billingPlan)
                                                           : core::formatPlanLabel(selected);
    // The role is trimmed; a blank role or no selection reads "member", and canManageBilling then
    // decides on that.
    const QString shownRole =
        selected && !selected->role.trimmed().isEmpty() ? selected->role.trimmed() : QStringLiteral("member");
    // This one answer sets the note, the button label and the console path together.
    const bool manage = core::canManageBilling(shownRole);
    view.note =
        manage ? QStringLiteral("Invoices, seats, and upgrades can be managed from your workspace billing "
                                "portal.")
               : QStringLiteral("Signed in as %1. Ask a workspace owner to change plan or billing.")
                     .arg(shownRole);
    view.buttonLabel = manage ? QStringLiteral("Open billing portal") : QStringLiteral("View plan details");
    view.consolePath = manage ? QStringLiteral("/settings/billing") : QStringLiteral("/settings/plan");
    // The button opens whenever a workspace is selected, whether or not the role can manage
    // billing.
    view.canOpen = selected.has_value();
    return view;
}

// The path comes from the view, so the button's target follows the same role decision as its
// label.
QVariantMap billingConsoleParams(const BillingView& view) {
    return QVariantMap{{QStringLiteral("title"), QStringLiteral("Billing")},
                       {QStringLiteral("path"), view.consolePath},
                       {QStringLiteral("backLabel"), QStringLiteral("Back")}};
}

} // namespace tollvane::account::sessions
