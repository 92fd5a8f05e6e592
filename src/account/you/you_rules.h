#pragma once

// The You hub's and the settings screen's rules, computed from plain inputs so every rule can be
// checked without an application root.

#include <account_records.h>
#include <incident_records.h>
#include <on_call_records.h>
#include <view_gates.h>

#include <QList>
#include <QString>

#include <optional>

namespace tollvane::account::you {

inline constexpr char ACCOUNT_DATA_TITLE[] = "Account data in the console";
inline constexpr char ACCOUNT_DATA_SUBTITLE[] =
    "This app does not export or delete your account. The console page is where that is requested, if "
    "your workspace offers it.";
// The console page where an account's export or deletion is requested.
inline constexpr char ACCOUNT_DATA_CONSOLE_PATH[] = "/settings/account";
inline constexpr char ACCOUNT_DATA_CONSOLE_TITLE[] = "Account data";

// ---------------------------------------------------------------- hub

// "{plan label} · {role}" of the selected membership, or "Workspace" without one.
QString workspaceLine(const std::optional<client::WorkspaceMembership>& selected);

struct HubInputs {
    QString email;
    std::optional<client::WorkspaceMembership> selected; // none: no workspace selected
    QString role;                                        // the user's role in the selected workspace
    client::MobileSetup setup;
    client::IncidentCounts counts;
    int downChecks = 0;
};

// One pressable row of the hub and where it leads: a route of the You stack (tab empty), or a
// route of another tab.
struct HubRow {
    QString id; // automation id
    QString title;
    QString subtitle;
    QString badge; // empty: no badge
    QString icon;
    QString tab;
    QString route;
    friend bool operator==(const HubRow&, const HubRow&) = default;
};

struct HubSummary {
    QString profileTitle;
    QString profileSubtitle;
    QList<HubRow> attention; // "Live attention"
    QList<HubRow> tools;     // "Account & Workspace", in order
};

HubSummary summarizeHub(const HubInputs& inputs);

// ---------------------------------------------------------------- settings

// The paging preference fields of the settings screen, as the person edits them.
struct PreferenceFields {
    bool criticalAlerts = true;
    bool repeatAlerts = false;
    QString quietStart = QStringLiteral("22:00");
    QString quietEnd = QStringLiteral("07:00");
    QString timezone = QStringLiteral("UTC");
    friend bool operator==(const PreferenceFields&, const PreferenceFields&) = default;
};

// What a device record puts in the fields: its switches, its quiet hours ("22:00" and "07:00" when
// it has none) and its zone ("UTC" when empty).
PreferenceFields fieldsFromDevice(const client::PagingDevice& device);

// What saving sends: the switches, the quiet hours trimmed (null when blank), the zone trimmed
// ("UTC" when blank) and the privacy flag. The texts are not validated.
client::PagingPreferences preferencesToSave(const PreferenceFields& fields, bool notificationPrivacy);

// The device record the fields follow (the first listed device) as far as the fields read it.
struct PreferenceSource {
    QString deviceId;
    PreferenceFields fields;
    friend bool operator==(const PreferenceSource&, const PreferenceSource&) = default;
};
std::optional<PreferenceSource> preferenceSourceOf(const QList<client::PagingDevice>& devices);

// The preference fields as a draft. The workspace refresh brings the device list every 30 seconds;
// the fields are loaded again only when the device record they follow changed and they hold no
// unsaved edit. An edit is never overwritten: when the record changed under it, the new record
// waits as the service's copy until the person takes it (or the record changes back).
class PreferenceDraft {
public:
    enum class Outcome { Unchanged, Reloaded, Noticed };

    const PreferenceFields& fields() const { return m_fields; }
    // The fields differ from what they were loaded from (the defaults before any device).
    bool edited() const;
    // A changed device record waits behind an edit.
    bool serviceChanged() const { return m_waiting.has_value(); }
    const std::optional<PreferenceSource>& loadedFrom() const { return m_loadedFrom; }

    void edit(const PreferenceFields& fields) { m_fields = fields; }
    // A device list arrived; `first` is its first device (none without devices).
    Outcome deviceListArrived(const std::optional<PreferenceSource>& first);
    // Takes the service's copy; the edit is dropped.
    void takeServiceCopy();
    // The fields were saved: they are what this client's record now holds.
    void markSaved();

private:
    PreferenceFields m_fields;
    std::optional<PreferenceSource> m_loadedFrom;
    std::optional<PreferenceSource> m_waiting;
};

// "Signed in as {email}. Create orgs and invites in the Vesperline console; switch active workspace
// here or under You → Portfolio."
QString workspaceSectionFooter(const QString& email);
// A membership row's subtitle: "{plan label} · {role}".
QString membershipSubtitle(const client::WorkspaceMembership& membership);

// A device row: titled with its name (or its platform), subtitled "{platform} · v{appVersion} ·
// Critical {on|off}".
QString deviceTitle(const client::PagingDevice& device);
QString deviceSubtitle(const client::PagingDevice& device);

// A confirmation dialog's texts.
struct Confirmation {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive = false;
    friend bool operator==(const Confirmation&, const Confirmation&) = default;
};
Confirmation revokeDeviceConfirmation(const client::PagingDevice& device);
Confirmation signOutConfirmation();

// The local-authentication rows of the "Security" section, decided from the facility's
// capabilities and the lock setting.
struct BiometricRows {
    bool lockSwitch = false; // "{label} app lock" switch
    QString switchTitle;
    QString switchDescription;
    bool enrollInfo = false; // information row: hardware without enrolment
    QString enrollTitle;
    QString enrollMessage;
    bool lockNow = false; // "Lock Tollvane now"
    QString lockNowSubtitle;
    friend bool operator==(const BiometricRows&, const BiometricRows&) = default;
};
BiometricRows biometricRows(const core::BiometricCapabilities& capabilities, bool lockEnabled);

// One entry of "Help & legal" and the route that opens it: the console link screen for a page of
// the console (route Console at its path and query, back label "Settings"), else the same screen
// for an outside page (route Web), titled with the label.
struct HelpLink {
    QString id; // automation id
    QString label;
    QString subtitle;
    QString url;
};
const QList<HelpLink>& helpAndLegalLinks();

struct RouteTarget {
    QString route;
    QVariantMap params;
    friend bool operator==(const RouteTarget&, const RouteTarget&) = default;
};
RouteTarget linkTarget(const QString& url, const QString& label);

// The result callout: "Saved" for a success, "Something went wrong" for a failure.
QString resultTitle(bool success);

} // namespace tollvane::account::you
