/*
 * Computes the hub and settings rules from plain values. summarizeHub turns HubInputs into profile
 * texts, three attention rows and twelve tool rows. fieldsFromDevice and preferencesToSave map a
 * device record to editable fields and the fields to a save request. PreferenceDraft keeps the
 * source it loaded from, the current fields and a waiting service copy, so a device list reloads
 * only unedited fields. The remaining functions build row texts, confirmations, the biometric
 * rows, the help links and the route that opens a link.
 */
#include "you_rules.h"

#include <link_trust.h>
#include <membership_role.h>
#include <navigation_routes.h>
#include <roles.h>

namespace tollvane::account::you {

namespace routes = core::routes;

namespace {

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// Zero or less gives an empty badge (none shown); 3 gives "3".
QString countBadge(int n) {
    return n > 0 ? QString::number(n) : QString();
}

// Blank after trimming: none.
std::optional<QString> trimmedOrNone(const QString& text) {
    // Whitespace-only text counts as absent, e.g. "  " gives none and " 22:00 " gives "22:00".
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

// ---------------------------------------------------------------- hub

QString workspaceLine(const std::optional<client::WorkspaceMembership>& selected) {
    // Without a membership the line is "Workspace"; otherwise plan label and role joined by " · ".
    if (!selected)
        return QStringLiteral("Workspace");
    return core::formatPlanLabel(selected) + QStringLiteral(" · ") + selected->role;
}

HubSummary summarizeHub(const HubInputs& inputs) {
    HubSummary summary;
    // An empty email falls back to "Signed in".
    summary.profileTitle = inputs.email.isEmpty() ? QStringLiteral("Signed in") : inputs.email;
    const QString line = workspaceLine(inputs.selected);
    // A membership named "Ops" gives "Ops · {plan label} · {role}".
    summary.profileSubtitle = inputs.selected ? inputs.selected->name + QStringLiteral(" · ") + line
                                              : QStringLiteral("No workspace selected");

    // An unregistered device shows badge "1" and a prompt to register instead of a device count.
    const bool registered = inputs.setup.pushDeviceRegistered;
    // Firing plus investigating, e.g. 2 + 1 = 3 gives "3 firing or investigating" and badge "3"; 0
    // gives "All clear" and no badge.
    const int actionable = inputs.counts.firing + inputs.counts.investigating;
    // HubRow fields run id, title, subtitle, badge, icon, tab, route: the push row has an empty
    // tab (You stack), the other two open the Incidents and Observe tabs.
    summary.attention = {
        HubRow{QStringLiteral("you-notifications-settings"), QStringLiteral("Push & paging"),
               registered ? QStringLiteral("%1 device(s) · critical alerts").arg(inputs.setup.pushDeviceCount)
                          : QStringLiteral("Register this device for critical pages"),
               registered ? QString() : QStringLiteral("1"), QStringLiteral("bell"), QString(),
               latin1(routes::Settings)},
        HubRow{QStringLiteral("you-notifications-incidents"), QStringLiteral("Incidents needing attention"),
               actionable > 0 ? QStringLiteral("%1 firing or investigating").arg(actionable)
                              : QStringLiteral("All clear"),
               countBadge(actionable), QStringLiteral("siren"), latin1(routes::Incidents),
               latin1(routes::Inbox)},
        HubRow{QStringLiteral("you-notifications-uptime"), QStringLiteral("Down uptime checks"),
               inputs.downChecks > 0 ? QStringLiteral("%1 check(s) failing").arg(inputs.downChecks)
                                     : QStringLiteral("All checks passing"),
               countBadge(inputs.downChecks), QStringLiteral("activity"), latin1(routes::Observe),
               latin1(routes::Status)},
    };

    const bool ready = inputs.setup.pagingReady;
    // The billing subtitle is the workspace line, with " · view only" added when the role cannot
    // manage billing.
    const QString billing =
        core::canManageBilling(inputs.role) ? line : line + QStringLiteral(" · view only");
    // Every tool row has an empty tab, so it opens within the You stack; the badge defaults to
    // none.
    const auto tool = [](const char* id, const char* title, const QString& subtitle, const char* icon,
                         const char* route, const QString& badge = QString()) {
        return HubRow{latin1(id),   QString::fromUtf8(title), subtitle, badge, latin1(icon), QString(),
                      latin1(route)};
    };
    summary.tools = {
        tool("you-tool-settings", "Settings", QStringLiteral("Push, quiet hours, sign out"), "settings",
             routes::Settings),
        tool("you-tool-paging-rules", "Paging rules & contacts",
             QStringLiteral("SMS, phone, WhatsApp, email & cascade"), "phone", routes::PagingRules),
        tool("you-tool-follow-ups", "Follow-ups & SLAs",
             QStringLiteral("Cross-incident action items & due dates"), "list-checks", routes::FollowUps),
        tool("you-tool-service-catalog", "Service Catalog",
             QString::fromUtf8("Tier 1–4 services, owners & dependencies"), "server", routes::ServiceCatalog),
        tool("you-tool-change-requests", "Change Mgmt & CAB",
             QStringLiteral("Approve or reject production changes"), "git-pull-request-arrow",
             routes::ChangeRequests),
        tool("you-tool-setup", "Setup checklist",
             ready ? QStringLiteral("Paging ready") : QStringLiteral("Finish push & rotation"),
             "clipboard-list", routes::Setup, ready ? QString() : QStringLiteral("1")),
        tool("you-tool-security", "Security Posture", QStringLiteral("Device hardening & workspace findings"),
             "shield-check", routes::Security),
        tool("you-tool-sessions", "Sessions", QStringLiteral("Active sign-ins & revoke"), "monitor",
             routes::Sessions),
        tool("you-tool-portfolio", "Portfolio", QStringLiteral("All workspaces"), "building-2",
             routes::Portfolio),
        tool("you-tool-passkeys", "Passkeys & SSO", QStringLiteral("MFA, passkeys, SSO"), "key-round",
             routes::Passkeys),
        tool("you-tool-billing", "Billing", billing, "credit-card", routes::Billing),
        tool("you-tool-escalation", "Escalation policies", QStringLiteral("Escalation rules & levels"),
             "layers", routes::Escalation),
    };
    return summary;
}

// ---------------------------------------------------------------- preference fields

PreferenceFields fieldsFromDevice(const client::PagingDevice& device) {
    // Absent quiet hours and an empty zone take the same values as the PreferenceFields defaults,
    // so a device with nothing set reads like the untouched defaults.
    PreferenceFields fields;
    fields.criticalAlerts = device.criticalAlerts;
    fields.repeatAlerts = device.repeatAlerts;
    fields.quietStart = device.quietHoursStart.value_or(QStringLiteral("22:00"));
    fields.quietEnd = device.quietHoursEnd.value_or(QStringLiteral("07:00"));
    fields.timezone = device.timezone.isEmpty() ? QStringLiteral("UTC") : device.timezone;
    return fields;
}

client::PagingPreferences preferencesToSave(const PreferenceFields& fields, bool notificationPrivacy) {
    client::PagingPreferences preferences;
    preferences.criticalAlerts = fields.criticalAlerts;
    preferences.repeatAlerts = fields.repeatAlerts;
    preferences.quietHoursStart = trimmedOrNone(fields.quietStart);
    preferences.quietHoursEnd = trimmedOrNone(fields.quietEnd);
    // A blank zone is sent as "UTC"; quiet hours above are sent as null instead.
    preferences.timezone = trimmedOrNone(fields.timezone).value_or(QStringLiteral("UTC"));
    preferences.notificationPrivacy = notificationPrivacy;
    return preferences;
}

// Only the first listed device is followed; the rest are ignored for the fields.
std::optional<PreferenceSource> preferenceSourceOf(const QList<client::PagingDevice>& devices) {
    if (devices.isEmpty())
        return std::nullopt;
    const client::PagingDevice& first = devices.constFirst();
    return PreferenceSource{first.id, fieldsFromDevice(first)};
}

bool PreferenceDraft::edited() const {
    // Before any device was loaded the fields are compared with the defaults, so a change made
    // before the list arrives counts as an edit.
    return m_fields != (m_loadedFrom ? m_loadedFrom->fields : PreferenceFields{});
}

PreferenceDraft::Outcome PreferenceDraft::deviceListArrived(const std::optional<PreferenceSource>& first) {
    // An empty list keeps the fields and drops any waiting copy.
    if (!first) {
        // Nothing to load from: the fields stay, and no record waits any more.
        m_waiting.reset();
        return Outcome::Unchanged;
    }
    // Same device and same fields: nothing to load; a waiting copy is dropped, which covers a
    // record that changed back.
    if (m_loadedFrom && *first == *m_loadedFrom) {
        m_waiting.reset();
        return Outcome::Unchanged;
    }
    // No unsaved edit, or an edit that already reads as the new record: the fields follow it.
    if (!edited() || m_fields == first->fields) {
        m_fields = first->fields;
        m_loadedFrom = first;
        m_waiting.reset();
        return Outcome::Reloaded;
    }
    // Otherwise the edit stays and the record waits, making serviceChanged true; a later,
    // different record replaces the waiting one.
    m_waiting = first;
    return Outcome::Noticed;
}

void PreferenceDraft::takeServiceCopy() {
    // Nothing waiting: the edit is kept.
    if (!m_waiting)
        return;
    m_fields = m_waiting->fields;
    // The waiting record becomes the source and the wait is cleared in one step.
    m_loadedFrom = std::exchange(m_waiting, std::nullopt);
}

void PreferenceDraft::markSaved() {
    // The empty device id never equals a listed source, so the next device list gets past the
    // equality check; the fields then read as unedited and follow that record.
    m_loadedFrom = PreferenceSource{QString(), m_fields};
    m_waiting.reset();
}

// ---------------------------------------------------------------- settings texts

QString workspaceSectionFooter(const QString& email) {
    // The email is inserted as given, even when empty.
    return QStringLiteral("Signed in as %1. Create orgs and invites in the Vesperline console; switch active "
                          "workspace here or under You → Portfolio.")
        .arg(email);
}

QString membershipSubtitle(const client::WorkspaceMembership& membership) {
    return core::formatPlanLabel(std::optional<client::WorkspaceMembership>(membership)) +
           QStringLiteral(" · ") + membership.role;
}

QString deviceTitle(const client::PagingDevice& device) {
    // An empty device name falls back to the platform.
    return device.deviceName.isEmpty() ? device.platform : device.deviceName;
}

QString deviceSubtitle(const client::PagingDevice& device) {
    // E.g. platform "ios", version "3.2" with critical alerts on gives "ios · v3.2 · Critical on".
    return QStringLiteral("%1 · v%2 · Critical %3")
        .arg(device.platform, device.appVersion,
             device.criticalAlerts ? QStringLiteral("on") : QStringLiteral("off"));
}

Confirmation revokeDeviceConfirmation(const client::PagingDevice& device) {
    // Marked destructive so the dialog can style the confirm button.
    return Confirmation{QStringLiteral("Revoke push device?"),
                        QStringLiteral("Stop sending pages to %1?").arg(deviceTitle(device)),
                        QStringLiteral("Revoke"), true};
}

Confirmation signOutConfirmation() {
    return Confirmation{
        QStringLiteral("Sign out of Tollvane?"),
        QStringLiteral("You will stop receiving on-call pages on this device until you sign in again."),
        QStringLiteral("Sign out"), true};
}

BiometricRows biometricRows(const core::BiometricCapabilities& capabilities, bool lockEnabled) {
    BiometricRows rows;
    const QString label = capabilities.label;
    // Usable biometrics give the switch, with fallbacks "Biometric" and "biometrics" for an empty
    // label; the lock-now row is added only while the lock is enabled and uses the label
    // unchanged.
    if (capabilities.available) {
        rows.lockSwitch = true;
        rows.switchTitle =
            (label.isEmpty() ? QStringLiteral("Biometric") : label) + QStringLiteral(" app lock");
        rows.switchDescription =
            QStringLiteral("Require %1 or passcode on launch and after 30s in background.")
                .arg(label.isEmpty() ? QStringLiteral("biometrics") : label);
        if (lockEnabled) {
            rows.lockNow = true;
            rows.lockNowSubtitle = QStringLiteral("Verify %1 lock immediately").arg(label);
        }
    } else if (capabilities.hasHardware) {
        rows.enrollInfo = true;
        rows.enrollTitle = label + QStringLiteral(" app lock");
        rows.enrollMessage =
            QStringLiteral("Enroll %1 in device Settings to enable biometric lock.").arg(label);
    }
    return rows;
}

const QList<HelpLink>& helpAndLegalLinks() {
    // Built once on first call and reused; the docs, privacy and terms pages sit on the first
    // public site host.
    static const QList<HelpLink> links = [] {
        const QString site = QStringLiteral("https://") + core::publicSiteHosts().value(0);
        return QList<HelpLink>{
            {QStringLiteral("link-help-docs"), QStringLiteral("Documentation"),
             QStringLiteral("Product documentation"), site + QStringLiteral("/docs")},
            {QStringLiteral("link-help-status"), QStringLiteral("Status page"),
             QStringLiteral("Service status"), QStringLiteral("https://") + core::statusSiteHost()},
            {QStringLiteral("link-help-privacy"), QStringLiteral("Privacy policy (draft)"),
             QStringLiteral("Draft, not in force. This is not a binding privacy policy."),
             site + QStringLiteral("/privacy")},
            {QStringLiteral("link-help-terms"), QStringLiteral("Terms of service (draft)"),
             QStringLiteral("Draft, not in force. This is not a binding agreement."),
             site + QStringLiteral("/terms")},
        };
    }();
    return links;
}

RouteTarget linkTarget(const QString& url, const QString& label) {
    // A console page opens the Console route at its path with back label "Settings"; any other URL
    // opens the Web route with the full uri.
    if (const auto path = core::consolePathFromUrl(url)) {
        return RouteTarget{latin1(routes::Console),
                           {{QStringLiteral("title"), label},
                            {QStringLiteral("path"), *path},
                            {QStringLiteral("backLabel"), QStringLiteral("Settings")}}};
    }
    return RouteTarget{latin1(routes::Web), {{QStringLiteral("title"), label}, {QStringLiteral("uri"), url}}};
}

QString resultTitle(bool success) {
    return success ? QStringLiteral("Saved") : QStringLiteral("Something went wrong");
}

} // namespace tollvane::account::you
