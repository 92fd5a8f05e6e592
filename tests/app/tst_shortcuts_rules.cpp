// The shortcuts the sheet lists, for the window and for the screen in front, by role.

#include <test_main.h>

#include <shortcuts_rules.h>

#include <QTest>

using namespace tollvane::app;

namespace {

// Joins each shortcut's keys text with " | ". One shortcut gives its keys alone, and an empty list
// gives an empty string, which the rows without shortcuts compare against "".
QString keysOf(const QList<KeyboardShortcut>& shortcuts) {
    QStringList keys;
    for (const auto& shortcut : shortcuts)
        keys.append(shortcut.keys);
    return keys.join(QStringLiteral(" | "));
}

} // namespace

class TestShortcutsRules : public QObject {
    Q_OBJECT

private slots:
    void screenShortcuts_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("keys");
        QTest::newRow("inbox") << "Inbox" << false << "Ctrl+F | F5 or Ctrl+R";
        // The read-only flag does not take the logs screen's Ctrl+C away; it is listed after the
        // search and refresh keys.
        QTest::newRow("logs") << "Logs" << true << "Ctrl+F | F5 or Ctrl+R | Ctrl+C";
        QTest::newRow("declare form") << "Declare" << false << "Ctrl+Enter";
        // The read-only flag removes the declare form's only shortcut, leaving an empty list.
        QTest::newRow("declare form, read-only role: nothing to send") << "Declare" << true << "";
        QTest::newRow("a screen without shortcuts") << "Home" << false << "";
    }

    void screenShortcuts() {
        QFETCH(QString, route);
        QFETCH(bool, readOnly);
        QFETCH(QString, keys);
        QCOMPARE(keysOf(tollvane::app::screenShortcuts(route, readOnly)), keys);
    }

    void windowShortcutsLeaveDeclaringToThoseWhoMay() {
        QCOMPARE(keysOf(windowShortcuts(false)),
                 QStringLiteral("F1 or Ctrl+/ | Ctrl+, | Ctrl+N | Esc | Tab / Shift+Tab | Enter or Space"));
        // For the read-only case only the absence of Ctrl+N is checked, not the rest of the list.
        QVERIFY(!keysOf(windowShortcuts(true)).contains(QStringLiteral("Ctrl+N")));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestShortcutsRules)
#include "tst_shortcuts_rules.moc"
