// The setup checklist's items as a table of situations.

#include <test_main.h>

#include <setup_rules.h>

#include <QTest>

using namespace tollvane;
using namespace tollvane::oncall;

namespace {

// Ready: a device, an enabled rotation with responders, every check up.
client::MobileSetup ready() {
    // Every row that needs a different state copies this baseline and changes one field, so each
    // row tests a single condition.
    client::MobileSetup setup;
    setup.pushDeviceRegistered = true;
    setup.pushDeviceCount = 2;
    setup.onCallEnabled = true;
    setup.onCallShiftCount = 3;
    setup.hasResponders = true;
    setup.pagingReady = true;
    return setup;
}

// Packs done or open, the detail and the shortcut into one "|"-separated string, so one column
// compares all three. A missing shortcut leaves the text ending in "|".
QString itemText(const ChecklistItem& item) {
    return QStringLiteral("%1|%2|%3").arg(item.done ? "done" : "open", item.detail, item.shortcut);
}

} // namespace

class TestSetupRules : public QObject {
    Q_OBJECT

private slots:
    void items_data() {
        QTest::addColumn<client::MobileSetup>("setup");
        QTest::addColumn<std::optional<client::MfaStatus>>("mfa");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");

        // A default MfaStatus has nothing configured, nothing pending and no requiring workspace.
        client::MfaStatus none;
        client::MfaStatus required;
        required.requiredByOrgs = {"Acme Production", "Acme Staging"};
        client::MfaStatus pending;
        pending.totpPending = true;
        client::MfaStatus passkey;
        passkey.passkeys = 1;
        passkey.requiredByOrgs = {"Acme Production"};

        // The detail quotes pushDeviceCount, which is 2, and the push item has no shortcut.
        QTest::newRow("registered devices") << ready() << std::optional(none) << "push"
                                            << "done|2 device(s) registered for FCM/APNs.|";
        client::MobileSetup noDevice = ready();
        noDevice.pushDeviceRegistered = false;
        QTest::newRow("no device") << noDevice << std::optional(none) << "push"
                                   << "open|Register this phone so firing alerts reach you off-hours.|";
        QTest::newRow("rotation with responders") << ready() << std::optional(none) << "oncall"
                                                  << "done|3 shift(s) configured.|Edit schedule";
        client::MobileSetup noResponders = ready();
        noResponders.hasResponders = false;
        QTest::newRow("enabled rotation without responders")
            << noResponders << std::optional(none) << "oncall"
            << "open|Rotation is on but no responder emails are assigned.|Edit schedule";
        client::MobileSetup paused = ready();
        paused.onCallEnabled = false;
        QTest::newRow("paused rotation")
            << paused << std::optional(none) << "oncall"
            << "open|Enable weekly rotation so alerts page the right people.|Edit schedule";
        // MFA counts as done when nothing is required and nothing is pending. A pending TOTP keeps
        // the same detail but marks the item open.
        QTest::newRow("no MFA, nothing pending, nothing required")
            << ready() << std::optional(none) << "mfa"
            << "done|Recommended before production paging.|Security settings";
        // Requiring workspaces are listed after "Required by: ", joined with ", ".
        QTest::newRow("required by workspaces")
            << ready() << std::optional(required) << "mfa"
            << "open|Required by: Acme Production, Acme Staging|Security settings";
        QTest::newRow("TOTP setup pending") << ready() << std::optional(pending) << "mfa"
                                            << "open|Recommended before production paging.|Security settings";
        // One passkey satisfies the requirement, so the item is done despite a requiring
        // workspace.
        QTest::newRow("a passkey satisfies a requirement")
            << ready() << std::optional(passkey) << "mfa"
            << "done|Second factor is configured.|Security settings";
        // An empty optional means the status could not be loaded, and the item stays open.
        QTest::newRow("MFA status unknown") << ready() << std::optional<client::MfaStatus>() << "mfa"
                                            << "open|Could not load MFA status.|Security settings";
        client::MobileSetup down = ready();
        down.uptimeChecksDown = 2;
        // Any checks down turns telemetry open with their count; with none down, the item is done
        // with a generic prompt.
        QTest::newRow("two checks down")
            << down << std::optional(none) << "telemetry"
            << "open|2 uptime check(s) down - verify in Observe → Status.|Open Observe status";
        QTest::newRow("checks up")
            << ready() << std::optional(none) << "telemetry"
            << "done|Confirm logs/metrics flow (incidents or uptime checks in workspace).|Open "
               "Observe status";
    }

    void items() {
        QFETCH(client::MobileSetup, setup);
        QFETCH(std::optional<client::MfaStatus>, mfa);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // For every row, the checklist must have exactly four items in the order push, oncall,
        // mfa, telemetry. That order check also guarantees the row's id is found below.
        const QList<ChecklistItem> items = buildChecklist(setup, mfa);
        QCOMPARE(items.size(), 4);
        QStringList order;
        for (const auto& item : items)
            order.append(item.id);
        QCOMPARE(order, (QStringList{"push", "oncall", "mfa", "telemetry"}));
        for (const auto& item : items)
            if (item.id == id)
                QCOMPARE(itemText(item), expected);
    }

    // The ready flag decides the sentence; only the ready text includes the e-mail.
    void readiness() {
        QCOMPARE(readinessText(true, QStringLiteral("responder@acme.example")),
                 QStringLiteral("responder@acme.example is ready to be paged for this workspace."));
        QCOMPARE(readinessText(false, QStringLiteral("responder@acme.example")),
                 QStringLiteral("Complete the steps below so Tollvane matches your on-call runbook."));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestSetupRules)
#include "tst_setup_rules.moc"
