// The You hub's rows and the settings screen's rules as tables of situations: counts, badges, the
// billing subtitle by role, no workspace; what the preference fields load from a device and what
// saving sends; when a device list may reload the fields and when an unsaved edit is kept; the
// local-authentication rows by capability; where the help links lead.

#include <test_main.h>

#include <you_rules.h>

#include <navigation_routes.h>

#include <QTest>

using namespace tollvane;
using namespace tollvane::account::you;

// Checks the You area's rule functions with Qt's data-driven tests: a _data slot fills a table and
// its matching slot fetches one row, runs summarizeHub, fieldsFromDevice, preferencesToSave or
// biometricRows on it, and compares the result with the expected column after flattening it to a
// '|' or ',' joined string. The anonymous helpers build one fixed workspace membership and one
// fixed iOS device, so a table row only states what differs from them. PreferenceDraft is driven
// through sequences of deviceListArrived, edit and takeServiceCopy calls, so those slots check the
// state it keeps from one list to the next. The metatype declarations let HubInputs and
// PagingDevice be used as table columns.
Q_DECLARE_METATYPE(tollvane::account::you::HubInputs)
Q_DECLARE_METATYPE(tollvane::client::PagingDevice)

namespace {

// Builds a membership in one fixed workspace, so hub rows differ only by role and plan. Role and
// plan are copied as given, with no change of case, so a row can pass a capitalised role such as
// "Admin" straight through.
client::WorkspaceMembership membership(const char* role, const char* plan = "team") {
    client::WorkspaceMembership m;
    m.id = QStringLiteral("org_acme_prod");
    m.name = QStringLiteral("Acme Production");
    m.slug = QStringLiteral("acme-prod");
    m.role = QString::fromLatin1(role);
    m.plan = QString::fromLatin1(plan);
    return m;
}

// Returns a reference into the list, so the list must outlive the use. An id that is not in the
// list stops the whole run through qFatal rather than failing one test; qFatal does not return, so
// the function needs no return after the loop.
const HubRow& rowOf(const QList<HubRow>& rows, const QString& id) {
    for (const auto& row : rows)
        if (row.id == id)
            return row;
    qFatal("no row %s", qPrintable(id));
}

// A complete iOS record with critical alerts as given, repeat off, and quiet hours 23:00 to 06:30
// in Europe/Berlin. Tests reset or change single fields of it, and the reload tests rely on two
// calls with the same arguments giving records that compare equal.
client::PagingDevice device(const char* id, bool critical = true) {
    client::PagingDevice d;
    d.id = QString::fromLatin1(id);
    d.platform = QStringLiteral("ios");
    d.appVersion = QStringLiteral("1.1.1");
    d.criticalAlerts = critical;
    d.repeatAlerts = false;
    d.quietHoursStart = QStringLiteral("23:00");
    d.quietHoursEnd = QStringLiteral("06:30");
    d.timezone = QStringLiteral("Europe/Berlin");
    return d;
}

} // namespace

class TestYouRules : public QObject {
    Q_OBJECT

private slots:
    // One situation per row: "title|subtitle|badge" of the three attention rows, the billing and
    // setup subtitles, and the profile lines.
    void hubRows_data() {
        // Each text column holds the joined form built in hubRows, so an empty last part means an
        // empty badge, and an empty middle part an empty subtitle.
        QTest::addColumn<HubInputs>("inputs");
        QTest::addColumn<QString>("pushRow");
        QTest::addColumn<QString>("incidentsRow");
        QTest::addColumn<QString>("uptimeRow");
        QTest::addColumn<QString>("billing");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("profile");

        HubInputs busy;
        busy.email = QStringLiteral("responder@acme.example");
        busy.selected = membership("owner");
        busy.role = QStringLiteral("owner");
        // Only the first and third of the four counts reach the incidents row: 3 + 2 gives the 5
        // in both its subtitle and its badge, while 0 and 7 are left out. The quiet row's lone 4
        // in the second place likewise yields "All clear".
        busy.counts = {3, 0, 2, 7};
        busy.downChecks = 1;
        // Two registered devices with paging ready give the device count in the push subtitle, no
        // badge on that row, and "Paging ready" with an empty badge on the setup tool.
        busy.setup.pushDeviceRegistered = true;
        busy.setup.pushDeviceCount = 2;
        busy.setup.pagingReady = true;
        QTest::newRow("firing and investigating count, acknowledged do not")
            << busy << "Push & paging|2 device(s) · critical alerts|"
            << "Incidents needing attention|5 firing or investigating|5"
            << "Down uptime checks|1 check(s) failing|1"
            << "Business · owner"
            << "Paging ready|"
            << "responder@acme.example|Acme Production · Business · owner";

        HubInputs quiet;
        quiet.email = QStringLiteral("responder@acme.example");
        // With the setup fields left unset, push counts as unregistered, so both the push row and
        // the setup tool carry a badge of 1. The billing subtitle for this Admin shows plan and
        // role with no view-only suffix, the same as for the owner.
        quiet.selected = membership("Admin", "starter");
        quiet.role = QStringLiteral("Admin");
        quiet.counts = {0, 4, 0, 0};
        QTest::newRow("a capitalised Admin manages billing; nothing needs attention; no device")
            << quiet << "Push & paging|Register this device for critical pages|1"
            << "Incidents needing attention|All clear|"
            << "Down uptime checks|All checks passing|"
            << "Starter · Admin"
            << "Finish push & rotation|1"
            << "responder@acme.example|Acme Production · Starter · Admin";

        HubInputs none;
        // Everything is default except the role. With no selected membership, billing falls back
        // to "Workspace" and the profile to "Signed in" / "No workspace selected"; a member still
        // gets the view-only suffix.
        none.role = QStringLiteral("member");
        QTest::newRow("no workspace selected and no e-mail: a member only views billing")
            << none << "Push & paging|Register this device for critical pages|1"
            << "Incidents needing attention|All clear|"
            << "Down uptime checks|All checks passing|"
            << "Workspace · view only"
            << "Finish push & rotation|1"
            << "Signed in|No workspace selected";

        // Copies busy so only the membership and role change. The attention and setup rows stay
        // exactly as for busy, and only billing gains " · view only" after plan and role.
        HubInputs viewer = busy;
        viewer.selected = membership("viewer", "enterprise");
        viewer.role = QStringLiteral("viewer");
        QTest::newRow("a viewer only views billing")
            << viewer << "Push & paging|2 device(s) · critical alerts|"
            << "Incidents needing attention|5 firing or investigating|5"
            << "Down uptime checks|1 check(s) failing|1"
            << "Enterprise · viewer · view only"
            << "Paging ready|"
            << "responder@acme.example|Acme Production · Enterprise · viewer";
    }
    void hubRows() {
        QFETCH(HubInputs, inputs);
        const HubSummary summary = summarizeHub(inputs);
        // Joins title, subtitle and badge so that a single QTEST compares all three. If
        // summarizeHub drops any of these ids, rowOf aborts the run.
        const auto text = [&](const QString& id) {
            const HubRow& row = rowOf(summary.attention, id);
            return QStringList{row.title, row.subtitle, row.badge}.join(QLatin1Char('|'));
        };
        QTEST(text(QStringLiteral("you-notifications-settings")), "pushRow");
        QTEST(text(QStringLiteral("you-notifications-incidents")), "incidentsRow");
        QTEST(text(QStringLiteral("you-notifications-uptime")), "uptimeRow");
        QTEST(rowOf(summary.tools, QStringLiteral("you-tool-billing")).subtitle, "billing");
        const HubRow& setup = rowOf(summary.tools, QStringLiteral("you-tool-setup"));
        // The setup subtitle and badge are compared together, the same way as the attention rows.
        QTEST(setup.subtitle + QLatin1Char('|') + setup.badge, "setup");
        QTEST(summary.profileTitle + QLatin1Char('|') + summary.profileSubtitle, "profile");
    }

    // The tools in their order with their routes; attention rows lead to other tabs.
    void hubRowsLeadToTheirRoutes() {
        // Uses default inputs. Every tool row must have an empty tab, and the comparison fixes
        // both the order and the number of tools, twelve.
        const HubSummary summary = summarizeHub(HubInputs{});
        QStringList tools;
        for (const auto& row : summary.tools) {
            QVERIFY2(row.tab.isEmpty(), qPrintable(row.id));
            tools.append(row.title + QStringLiteral("=") + row.route);
        }
        QCOMPARE(tools, (QStringList{"Settings=Settings", "Paging rules & contacts=PagingRules",
                                     "Follow-ups & SLAs=FollowUps", "Service Catalog=ServiceCatalog",
                                     "Change Mgmt & CAB=ChangeRequests", "Setup checklist=Setup",
                                     "Security Posture=Security", "Sessions=Sessions", "Portfolio=Portfolio",
                                     "Passkeys & SSO=Passkeys", "Billing=Billing",
                                     "Escalation policies=Escalation"}));
        QStringList attention;
        for (const auto& row : summary.attention)
            attention.append(row.tab + QLatin1Char('/') + row.route);
        // The push row's tab is empty, so its entry begins with '/'. The incidents and uptime rows
        // name the tab that holds their route.
        QCOMPARE(attention, (QStringList{"/Settings", "Incidents/Inbox", "Observe/Status"}));
    }

    void fieldsAndWhatSavingSends_data() {
        QTest::addColumn<client::PagingDevice>("source");
        // loaded is critical and repeat as 1 or 0, then start, end and zone. start, end and zone
        // are the texts typed into the fields. sent is the start, end and zone that
        // preferencesToSave returns, with "null" for an absent hour.
        QTest::addColumn<QString>("loaded"); // critical|repeat|start|end|zone
        QTest::addColumn<QString>("start");  // as typed, then what is sent ("null" for none)
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("sent");

        // Leading and trailing spaces are cut before sending, and "7am" passes through unchanged,
        // so preferencesToSave does not check the time format.
        QTest::newRow("a full device record; the texts are sent trimmed, not validated")
            << device("dev_1") << "1|0|23:00|06:30|Europe/Berlin"
            << " 21:00 "
            << "7am"
            << " Europe/Paris "
            << "21:00|7am|Europe/Paris";
        // With critical off, both quiet hours absent and the zone empty, the loaded fields fall
        // back to 22:00, 07:00 and UTC. Typed text that is empty or only spaces becomes null for
        // the hours and UTC for the zone.
        client::PagingDevice bare = device("dev_2", false);
        bare.quietHoursStart.reset();
        bare.quietHoursEnd.reset();
        bare.timezone.clear();
        QTest::newRow("a device without quiet hours or zone; blank fields are sent as null and UTC")
            << bare << "0|0|22:00|07:00|UTC"
            << "   "
            << ""
            << "  "
            << "null|null|UTC";
    }
    void fieldsAndWhatSavingSends() {
        QFETCH(client::PagingDevice, source);
        const PreferenceFields loaded = fieldsFromDevice(source);
        QTEST(QStringList({loaded.criticalAlerts ? "1" : "0", loaded.repeatAlerts ? "1" : "0",
                           loaded.quietStart, loaded.quietEnd, loaded.timezone})
                  .join(QLatin1Char('|')),
              "loaded");
        PreferenceFields typed = loaded;
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, zone);
        typed.quietStart = start;
        typed.quietEnd = end;
        typed.timezone = zone;
        // With true as the second argument, notificationPrivacy comes out set, as the last check
        // shows; criticalAlerts is carried over from the loaded fields.
        const client::PagingPreferences sent = preferencesToSave(typed, true);
        // value_or maps an absent quiet hour to the "null" used in the expected column.
        QTEST(QStringList(
                  {sent.quietHoursStart.value_or("null"), sent.quietHoursEnd.value_or("null"), sent.timezone})
                  .join(QLatin1Char('|')),
              "sent");
        QCOMPARE(sent.criticalAlerts, loaded.criticalAlerts);
        QVERIFY(sent.notificationPrivacy);
    }

    // The fields follow the first device whatever this client's platform.
    void theFirstDeviceIsTheSource() {
        // The Android record is listed before an iOS one and has its own start time. The source's
        // id and 20:00 show that the first entry wins over a platform match, and an empty list
        // gives no source at all.
        client::PagingDevice android = device("dev_9");
        android.platform = QStringLiteral("android");
        android.quietHoursStart = QStringLiteral("20:00");
        const auto source = preferenceSourceOf({android, device("dev_1")});
        QVERIFY(source);
        QCOMPARE(source->deviceId, QStringLiteral("dev_9"));
        QCOMPARE(source->fields.quietStart, QStringLiteral("20:00"));
        QVERIFY(!preferenceSourceOf({}));
    }

    // A refresh brings the device list again; what becomes of the fields.
    void deviceListReloadRule_data() {
        // editFirst makes an edit before the second list arrives; deviceChanged gives that list's
        // record a different quiet start; outcome is the returned Outcome as an int; notice is
        // serviceChanged afterwards.
        QTest::addColumn<bool>("editFirst");
        QTest::addColumn<bool>("deviceChanged");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("quietStart"); // the field afterwards
        QTest::addColumn<bool>("notice");

        using O = PreferenceDraft::Outcome;
        QTest::newRow("same device record, no edit: nothing moves")
            << false << false << int(O::Unchanged) << "23:00" << false;
        QTest::newRow("same device record, an edit: the edit is kept")
            << true << false << int(O::Unchanged) << "21:15" << false;
        QTest::newRow("changed device record, no edit: the fields reload")
            << false << true << int(O::Reloaded) << "20:00" << false;
        // Only an edit together with a changed record gives Noticed: the fields keep 21:15 and
        // serviceChanged turns true. A changed record with no edit instead replaces 23:00 with
        // 20:00.
        QTest::newRow("changed device record under an edit: the edit is kept and noticed")
            << true << true << int(O::Noticed) << "21:15" << true;
    }
    void deviceListReloadRule() {
        QFETCH(bool, editFirst);
        QFETCH(bool, deviceChanged);
        PreferenceDraft draft;
        // A fresh draft reports Reloaded for its first list and holds the device's 23:00 with no
        // edit, so every row starts from the same loaded state. Outcomes are compared as ints both
        // here and in the table.
        QCOMPARE(int(draft.deviceListArrived(preferenceSourceOf({device("dev_1")}))),
                 int(PreferenceDraft::Outcome::Reloaded));
        QCOMPARE(draft.fields().quietStart, QStringLiteral("23:00"));
        QVERIFY(!draft.edited());
        if (editFirst) {
            PreferenceFields edit = draft.fields();
            edit.quietStart = QStringLiteral("21:15");
            draft.edit(edit);
            QVERIFY(draft.edited());
        }
        // Same id and equal fields count as an unchanged record; when deviceChanged is set, only
        // the quiet start differs.
        client::PagingDevice next = device("dev_1");
        if (deviceChanged)
            next.quietHoursStart = QStringLiteral("20:00");
        QTEST(int(draft.deviceListArrived(preferenceSourceOf({next}))), "outcome");
        QTEST(draft.fields().quietStart, "quietStart");
        QTEST(draft.serviceChanged(), "notice");
    }

    // Taking the service's copy drops the edit; a record that changes back drops the notice.
    void theNoticeCanBeTakenOrGoesAway() {
        PreferenceDraft draft;
        draft.deviceListArrived(preferenceSourceOf({device("dev_1")}));
        PreferenceFields edit = draft.fields();
        edit.timezone = QStringLiteral("Asia/Tokyo");
        draft.edit(edit);
        // A record with critical alerts turned off differs from the loaded one, so arriving under
        // the timezone edit it raises the notice and keeps the edit.
        client::PagingDevice changed = device("dev_1", false);
        draft.deviceListArrived(preferenceSourceOf({changed}));
        QVERIFY(draft.serviceChanged());
        // The record changes back: the edit stays, nothing waits.
        draft.deviceListArrived(preferenceSourceOf({device("dev_1")}));
        // The notice clears even though the list before it was the changed one, so the draft
        // compares a new list with the record it last loaded rather than with the previous list.
        QVERIFY(!draft.serviceChanged());
        QCOMPARE(draft.fields().timezone, QStringLiteral("Asia/Tokyo"));
        // Changed again, then taken: the record's fields, no edit, no notice.
        draft.deviceListArrived(preferenceSourceOf({changed}));
        // Taking the copy loads the changed record's fields and clears both the edit and the
        // notice. That record then counts as loaded, so the same list again is Unchanged.
        draft.takeServiceCopy();
        QVERIFY(!draft.serviceChanged());
        QVERIFY(!draft.edited());
        QCOMPARE(draft.fields(), fieldsFromDevice(changed));
        // The next identical list keeps them.
        QCOMPARE(int(draft.deviceListArrived(preferenceSourceOf({changed}))),
                 int(PreferenceDraft::Outcome::Unchanged));
    }

    // Before any device the defaults count as loaded, so the first list fills them; an edit made
    // before it arrives is kept.
    void theFirstListAfterAnEditBeforeAnyDevice() {
        PreferenceDraft draft;
        // A new draft holds the same defaults that fieldsFromDevice gives a device with no quiet
        // hours, 22:00 here.
        QCOMPARE(draft.fields().quietStart, QStringLiteral("22:00"));
        PreferenceFields edit = draft.fields();
        edit.repeatAlerts = true;
        draft.edit(edit);
        // The defaults count as loaded and an edit exists, so the first list is Noticed rather
        // than Reloaded, and the edited repeat flag survives.
        QCOMPARE(int(draft.deviceListArrived(preferenceSourceOf({device("dev_1")}))),
                 int(PreferenceDraft::Outcome::Noticed));
        QVERIFY(draft.fields().repeatAlerts);
    }

    // The title is the device name when set and the platform otherwise. The subtitle joins the
    // platform, "v" plus the app version, and the critical state. The revoke confirmation names
    // the device by that same title and ends with true.
    void deviceRowsAndConfirmations() {
        client::PagingDevice named = device("dev_1");
        named.deviceName = QStringLiteral("Priya's phone");
        QCOMPARE(deviceTitle(named), QStringLiteral("Priya's phone"));
        QCOMPARE(deviceSubtitle(named), QStringLiteral("ios · v1.1.1 · Critical on"));
        const client::PagingDevice unnamed = device("dev_2", false);
        QCOMPARE(deviceTitle(unnamed), QStringLiteral("ios"));
        QCOMPARE(deviceSubtitle(unnamed), QStringLiteral("ios · v1.1.1 · Critical off"));
        QCOMPARE(revokeDeviceConfirmation(unnamed),
                 (account::you::Confirmation{"Revoke push device?", "Stop sending pages to ios?", "Revoke",
                                             true}));
    }

    void biometricRowsByCapability_data() {
        // hardware is hasHardware; available sets both isEnrolled and available; lockOn is the
        // current lock setting. shown lists the rows returned, in the order switch, enroll,
        // lockNow.
        QTest::addColumn<bool>("hardware");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("lockOn");
        QTest::addColumn<QString>("shown"); // the rows shown, by kind

        QTest::newRow("this desktop: no hardware, nothing offered") << false << false << false << "";
        QTest::newRow("hardware without enrolment: the information row")
            << true << false << false << "enroll";
        QTest::newRow("available, lock off: the switch") << true << true << false << "switch";
        QTest::newRow("available, lock on: the switch and lock now")
            << true << true << true << "switch,lockNow";
    }
    void biometricRowsByCapability() {
        QFETCH(bool, hardware);
        QFETCH(bool, available);
        QFETCH(bool, lockOn);
        core::BiometricCapabilities capabilities;
        capabilities.hasHardware = hardware;
        // Enrolment and availability are set together, so the case of enrolled but unavailable is
        // not covered by the table.
        capabilities.isEnrolled = available;
        capabilities.available = available;
        capabilities.label = QStringLiteral("Face ID");
        const BiometricRows rows = biometricRows(capabilities, lockOn);
        QStringList shown;
        if (rows.lockSwitch)
            shown.append("switch");
        if (rows.enrollInfo)
            shown.append("enroll");
        if (rows.lockNow)
            shown.append("lockNow");
        QTEST(shown.join(QLatin1Char(',')), "shown");
        // The description is checked only when the switch is shown; it names the capability's
        // label, Face ID here.
        if (rows.lockSwitch)
            QCOMPARE(rows.switchDescription,
                     QStringLiteral("Require Face ID or passcode on launch and after 30s in background."));
        // The desktop's own facility offers nothing.
        QCOMPARE(biometricRows(core::desktopBiometricCapabilities(), true), BiometricRows{});
    }

    // Help links open the link screen: outside pages as Web with their address, titled by label.
    void helpLinksOpenThroughTheLinkScreen() {
        // The list is checked in order. The first and third links are matched only by how their
        // address ends, so the host part is not fixed here.
        const QList<HelpLink>& links = helpAndLegalLinks();
        QStringList labels;
        for (const auto& link : links)
            labels.append(link.label);
        QCOMPARE(labels, (QStringList{"Documentation", "Status page", "Privacy policy (draft)",
                                      "Terms of service (draft)"}));
        QVERIFY(links.at(0).url.endsWith(QLatin1String("/docs")));
        QVERIFY(links.at(2).url.endsWith(QLatin1String("/privacy")));
        // An outside address becomes the Web route, with the label as "title" and the address
        // unchanged as "uri".
        const RouteTarget docs = linkTarget(links.at(0).url, links.at(0).label);
        QCOMPARE(docs.route, QStringLiteral("Web"));
        QCOMPARE(docs.params.value("title").toString(), QStringLiteral("Documentation"));
        QCOMPARE(docs.params.value("uri").toString(), links.at(0).url);
    }
};

TOLLVANE_TEST_APPLESS_MAIN(TestYouRules)
#include "tst_you_rules.moc"
