// The AI triage rules by situation: what approving does, the queued action's summary, the picker.

#include <test_main.h>

#include <triage_rules.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tollvane::incidents::triage;
using tollvane::client::AiApprovalAction;
using tollvane::client::IncidentSummary;

// Table-driven checks of the pure triage functions. No sandbox or window is involved, hence the
// GUI-less main.
class TestTriageRules : public QObject {
    Q_OBJECT

private slots:
    // Only the exact id "ack-and-page" is carried out; the trailing-space row shows the id is not
    // trimmed. A read-only role is refused even for that id.
    void approval_data() {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("expected");
        QTest::newRow("ack-and-page is carried out") << "ack-and-page" << false << int(Approval::AckAndPage);
        QTest::newRow("any other action is for an operator")
            << "check-deploys" << false << int(Approval::OperatorOnly);
        QTest::newRow("an id that only resembles it")
            << "ack-and-page " << false << int(Approval::OperatorOnly);
        QTest::newRow("a read-only role approves nothing")
            << "ack-and-page" << true << int(Approval::Refused);
    }
    // Compared as int because the expected column holds the enum value cast to int.
    void approval() {
        QFETCH(QString, actionId);
        QFETCH(bool, readOnly);
        QFETCH(int, expected);
        QCOMPARE(int(approvalOf(actionId, readOnly)), expected);
    }

    // Expected summary: the action type with underscores shown as spaces, then " · " and the
    // target parts joined by "/". The parts are cluster, namespace and one of name, pod or
    // deployment, in that order of preference. A present but empty name still wins over pod and is
    // then left out. Absent parts are skipped, and with no parts there is no separator.
    void summary_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two underscores, cluster, namespace and pod")
            << QByteArray(R"({"id":"a","actionType":"restart_crash_loop",
                             "payload":{"cluster":"prod-eu-1","namespace":"orders","pod":"orders-7c9"}})")
            << "restart crash loop · prod-eu-1/orders/orders-7c9";
        QTest::newRow("an empty name is taken and the pod is not used")
            << QByteArray(R"({"id":"a","actionType":"delete_pod",
                             "payload":{"cluster":"c1","namespace":"ns","name":"","pod":"p1"}})")
            << "delete pod · c1/ns";
        QTest::newRow("a name before pod and deployment")
            << QByteArray(
                   R"({"id":"a","actionType":"scale","payload":{"name":"n","deployment":"d","pod":"p"}})")
            << "scale · n";
        QTest::newRow("deployment when neither name nor pod")
            << QByteArray(R"({"id":"a","actionType":"scale_deployment",
                             "payload":{"cluster":"c","namespace":"payments","deployment":"gw"}})")
            << "scale deployment · c/payments/gw";
        QTest::newRow("no payload: the type alone")
            << QByteArray(R"({"id":"a","actionType":"flush_cache"})") << "flush cache";
        QTest::newRow("an empty payload: the type alone")
            << QByteArray(R"({"id":"a","actionType":"flush_cache","payload":{}})") << "flush cache";
    }
    void summary() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // The JSON goes through AiApprovalAction::fromJson, so the field mapping is exercised
        // together with the formatting.
        const AiApprovalAction action = AiApprovalAction::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(formatMobileAiActionSummary(action), expected);
    }

    // 15 firing alerts go in and 12 rows come out: the first twelve in feed order, al_0 through
    // al_11.
    void pickerListsAtMostTwelve() {
        QList<IncidentSummary> feed;
        for (int i = 0; i < 15; ++i) {
            IncidentSummary s;
            s.kind = QStringLiteral("alert");
            s.id = QStringLiteral("al_%1").arg(i);
            s.title = QStringLiteral("Alert %1").arg(i);
            s.severity = QStringLiteral("critical");
            s.service = QStringLiteral("checkout-api");
            s.status = QStringLiteral("firing");
            feed.append(s);
        }
        const auto rows = pickerRows(feed);
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows.first().key, QStringLiteral("alert:al_0"));
        // Subtitle: the severity upper-cased, then the service and the status, separated by " · ".
        QCOMPARE(rows.first().subtitle, QStringLiteral("CRITICAL · checkout-api · firing"));
        QCOMPARE(rows.last().key, QStringLiteral("alert:al_11"));
    }

    void texts() {
        IncidentSummary s;
        s.service = QStringLiteral("checkout-api");
        s.environment = QStringLiteral("production");
        QCOMPARE(
            assistContextLine(s),
            QStringLiteral("Read-only · checkout-api (production). Nothing runs without your approval."));
        // The level is upper-cased after "Confidence: ".
        QCOMPARE(confidenceText(QStringLiteral("medium")), QStringLiteral("Confidence: MEDIUM"));
        // Each line is prefixed with "· ", and the lines are joined with a newline and no trailing
        // one.
        QCOMPARE(bulletLines({"a", "b"}), QStringLiteral("· a\n· b"));
        QCOMPARE(quickPrompts().size(), 4);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestTriageRules)
#include "tst_triage_rules.moc"
