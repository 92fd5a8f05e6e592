// The declare form's rules by situation: when it may be sent, and the body it sends.

#include <test_main.h>

#include <declare_rules.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tollvane::incidents::declare;

// Table-driven checks of the free functions behind the declare form: the gate that allows a send,
// the JSON body built from a DeclareForm, and the fixed choice lists.
class TestDeclareRules : public QObject {
    Q_OBJECT

private slots:
    // The first row is the only passing one, and each later row changes one input from it. A send
    // is allowed only for a title with a non-blank character, no read-only role and no submission
    // already running.
    void submitGate_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("expected");
        QTest::newRow("a title") << "Checkout down" << false << false << true;
        QTest::newRow("an empty title") << "" << false << false << false;
        // A title made only of spaces and a tab is refused like an empty one, so the gate looks at
        // the trimmed title rather than its length.
        QTest::newRow("a title of spaces") << "   \t " << false << false << false;
        QTest::newRow("a read-only role") << "Checkout down" << true << false << false;
        QTest::newRow("a submission running") << "Checkout down" << false << true << false;
    }
    // Only the title is set here, so every other field keeps the DeclareForm default.
    void submitGate() {
        QFETCH(QString, title);
        QFETCH(bool, readOnly);
        QFETCH(bool, busy);
        QFETCH(bool, expected);
        DeclareForm form;
        form.title = title;
        QCOMPARE(canSubmitDeclare(form, readOnly, busy), expected);
    }

    // Each expected body is JSON text that is parsed and compared as an object. The line breaks
    // inside the raw strings are plain JSON whitespace, and key order does not matter.
    void body_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QByteArray>("expected");
        // The defaults as sent: severity P2, environment production, type infrastructure. The mode
        // field goes out under the key incidentMode, and autoBridge is left out while it is false.
        QTest::newRow("only a title, every other field as it starts")
            << "onlyTitle"
            << QByteArray(R"({"title":"Checkout down","severity":"P2","environment":"production",
                              "incidentType":"infrastructure","incidentMode":"standard"})");
        // A null environment drops the key from the body instead of sending it empty.
        QTest::newRow("the environment cleared is left out")
            << "environmentCleared" << QByteArray(R"({"title":"Checkout down","severity":"P2",
                              "incidentType":"infrastructure","incidentMode":"standard"})");
        // The commander is trimmed and lower-cased. The environment and service are only trimmed.
        QTest::newRow("a commander in capitals is sent in lower case, texts trimmed")
            << "commanderCaps"
            << QByteArray(R"({"title":"Checkout down","severity":"P2","environment":"staging",
                              "commander":"priya.shah@acme.example","service":"checkout-api",
                              "incidentType":"infrastructure","incidentMode":"standard"})");
        // The environment is not set in this situation, so it stays production. The trailing
        // newline of the summary and the spaces around the conference URL are trimmed, and
        // autoBridge is sent as a JSON boolean.
        QTest::newRow("every field, auto bridge on")
            << "everything"
            << QByteArray(
                   "{\"title\":\"Card declines\",\"summary\":\"EU cards failing\",\"severity\":\"P1\","
                   "\"service\":\"payments\",\"environment\":\"production\","
                   "\"commander\":\"ic@acme.example\",\"conferenceUrl\":\"https://meet.acme.example/x\","
                   "\"incidentType\":\"customer_impact\",\"incidentMode\":\"drill\",\"autoBridge\":true}");
        // Optional fields that are only whitespace, tab included, are left out. The required
        // severity, type and mode are still sent.
        QTest::newRow("blank optional fields are left out, not sent empty")
            << "blanks" << QByteArray(R"({"title":"Checkout down","severity":"P4",
                              "incidentType":"security","incidentMode":"private"})");
    }
    // Every situation starts from the padded title "  Checkout down ", and every expected body
    // holds it trimmed. The situation "onlyTitle" matches no branch, so it keeps all defaults.
    void body() {
        QFETCH(QString, situation);
        QFETCH(QByteArray, expected);
        DeclareForm form;
        form.title = QStringLiteral("  Checkout down ");
        if (situation == "environmentCleared") {
            form.environment = QString();
        } else if (situation == "commanderCaps") {
            form.commander = QStringLiteral("  Priya.SHAH@Acme.Example ");
            form.environment = QStringLiteral(" staging ");
            form.service = QStringLiteral("checkout-api  ");
        } else if (situation == "everything") {
            form.title = QStringLiteral("Card declines");
            form.summary = QStringLiteral(" EU cards failing\n");
            form.severity = QStringLiteral("P1");
            form.service = QStringLiteral("payments");
            form.commander = QStringLiteral("ic@acme.example");
            form.conferenceUrl = QStringLiteral(" https://meet.acme.example/x ");
            form.incidentType = QStringLiteral("customer_impact");
            form.mode = QStringLiteral("drill");
            form.autoBridge = true;
        } else if (situation == "blanks") {
            form.severity = QStringLiteral("P4");
            form.incidentType = QStringLiteral("security");
            form.mode = QStringLiteral("private");
            form.summary = QStringLiteral("   ");
            form.service = QStringLiteral(" ");
            form.environment = QStringLiteral("  ");
            form.commander = QStringLiteral("\t");
            form.conferenceUrl = QStringLiteral("  ");
        }
        // The expected text is parsed into an object, so equality does not depend on key order or
        // whitespace.
        QCOMPARE(declareInputOf(form).toJson(), QJsonDocument::fromJson(expected).object());
    }

    // Each list is flattened to "value=label" strings, with the tone added for severities. One
    // QStringList comparison then checks content and order at once.
    void choicesInOrder() {
        QStringList severities;
        for (const auto& c : severityChoices())
            severities << c.value + "=" + c.label + "/" + c.tone;
        QCOMPARE(severities, (QStringList{"P1=P1 · Critical/danger", "P2=P2 · High/warning",
                                          "P3=P3 · Medium/primary", "P4=P4 · Low/muted"}));
        QStringList types;
        for (const auto& c : incidentTypeChoices())
            types << c.value + "=" + c.label;
        QCOMPARE(types, (QStringList{"infrastructure=Infra", "customer_impact=Customer", "security=Security",
                                     "data=Data", "availability=Availability"}));
        QStringList modes;
        for (const auto& c : modeChoices())
            modes << c.value + "=" + c.label;
        QCOMPARE(modes,
                 (QStringList{"standard=Standard", "drill=Drill", "retrospective=Retro", "private=Private"}));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestDeclareRules)
#include "tst_declare_rules.moc"
