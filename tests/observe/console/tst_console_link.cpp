// Where the console link screen sends the user, and its on-call summary.

#include <test_main.h>

#include <console_link_controller.h>
#include <link_trust.h>

#include <QtTest>

using namespace tollvane;
using namespace tollvane::console;

// Table-driven checks of where the console link screen points and of its on-call text. No window
// is needed, hence the GUI-less main.
class TestConsoleLink : public QObject {
    Q_OBJECT

private slots:
    // Each row sets either a console path or an external URI. Paths resolve against the console
    // base URL, and URIs pass through with a warning chosen by host and scheme.
    void consoleLink_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("canOpen");
        const QString base = core::resolveVesperlineConsoleBaseUrl();
        const QString allowList = "This link is not on an allowlisted Vesperline host.";
        const QString external = "External resource - opens safely in your system browser.";
        // A page on the first public site host, which is opened with no warning.
        const QString publicPage = "https://" + core::publicSiteHosts().value(0) + "/pricing";
        QTest::newRow("console path: plain console URL") << "/onboarding"
                                                         << "" << base + "/onboarding"
                                                         << "" << true;
        QTest::newRow("path without slash") << "billing?tab=plan"
                                            << "" << base + "/billing?tab=plan"
                                            << "" << true;
        // A leading "//" would name another host, so the link is refused with the allowlist
        // warning and has no target.
        QTest::newRow("protocol-relative path") << "//evil.example"
                                                << ""
                                                << "" << allowList << false;
        // Percent-encoded slashes are refused in the same way as literal ones.
        QTest::newRow("encoded slash") << "/%2F%2Fevil.example"
                                       << ""
                                       << "" << allowList << false;
        // After the leading slash is dropped, "https:evil.example" would read as a URL of its own.
        QTest::newRow("scheme behind the slash") << "/https:evil.example"
                                                 << "" << base + "/https:evil.example"
                                                 << "" << true;
        // Dot segments are resolved but cannot climb above the base: "/../../billing" yields the
        // base followed by "/billing".
        QTest::newRow("dot segments stay inside the console") << "/../../billing"
                                                              << "" << base + "/billing"
                                                              << "" << true;
        QTest::newRow("public site page") << "" << publicPage << publicPage << "" << true;
        // An https page on any other host opens with the external warning.
        QTest::newRow("other https page") << ""
                                          << "https://status.other.example/"
                                          << "https://status.other.example/" << external << true;
        // The ftp page gets the same warning but cannot be opened.
        QTest::newRow("ftp page") << ""
                                  << "ftp://files.example/a"
                                  << "ftp://files.example/a" << external << false;
        // With neither input set there is no target and nothing to open.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "" << false;
    }
    void consoleLink() {
        QFETCH(QString, path);
        QFETCH(QString, uri);
        QFETCH(QString, target);
        QFETCH(QString, warning);
        QFETCH(bool, canOpen);
        ConsoleLinkController link;
        link.setConsolePath(path);
        link.setExternalUri(uri);
        QCOMPARE(link.target(), target);
        QCOMPARE(link.warning(), warning);
        QCOMPARE(link.canOpen(), canOpen);
        // Whatever the inputs, the target never carries the mobileOrg or mobileSession markers.
        QVERIFY(!link.target().contains(QStringLiteral("mobileOrg")));
        QVERIFY(!link.target().contains(QStringLiteral("mobileSession")));
    }

    // When on-call is disabled the text is "Paused", whatever the responders. When it is enabled,
    // the text is the first responder's name, or "Active" when that responder is missing or blank.
    void onCallSummary_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("responders");
        QTest::addColumn<QString>("text");
        QTest::newRow("on-call disabled") << false << QStringList{"ana@acme.example"} << "Paused";
        // "ana" is the part of the first address before "@"; the second responder is ignored.
        QTest::newRow("first responder's name")
            << true << QStringList{"ana@acme.example", "bo@acme.example"} << "ana";
        QTest::newRow("enabled without responders") << true << QStringList{} << "Active";
        QTest::newRow("blank first responder") << true << QStringList{""} << "Active";
    }
    void onCallSummary() {
        QFETCH(bool, enabled);
        QFETCH(QStringList, responders);
        QFETCH(QString, text);
        QCOMPARE(onCallSummaryText(enabled, responders), text);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestConsoleLink)
#include "tst_console_link.moc"
