// The home dashboard's derived values as a table of situations, the attention rows' keyed updates,
// and a controller without a root.

#include <test_main.h>

#include <home_attention_model.h>
#include <home_controller.h>
#include <home_rules.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane::incidents::home;
using tollvane::client::IncidentSummary;

namespace {

// Builds a summary with a title derived from the id, for example "Title of al_9". Kind and id are
// the parts of the key "alert:al_9" that the table expects.
IncidentSummary incident(const char* kind, const char* id, const char* status,
                         const char* severity = "critical") {
    IncidentSummary summary;
    summary.kind = QString::fromLatin1(kind);
    summary.id = QString::fromLatin1(id);
    summary.status = QString::fromLatin1(status);
    summary.severity = QString::fromLatin1(severity);
    summary.title = QStringLiteral("Title of %1").arg(summary.id);
    return summary;
}

// A quiet, ready workspace: nothing actionable, checks up, paging ready, one responder on call.
HomeInputs quiet() {
    // Paging is ready, every check is up and a rotation with one responder is on, so none of the
    // attention items apply.
    HomeInputs in;
    in.pagingReady = true;
    in.checkStatuses = {"up", "up"};
    in.onCallNow.enabled = true;
    in.onCallNow.timezone = QStringLiteral("Europe/Berlin");
    in.onCallNow.activeResponders = {QStringLiteral("Priya Shah")};
    in.workspaceName = QStringLiteral("Acme Production");
    return in;
}

// Flattens each item to id|tone|title|message and joins the items with " / ". An empty list gives
// "", which the all-clear row expects.
QString attentionText(const QList<AttentionItem>& items) {
    QStringList rows;
    for (const auto& item : items)
        rows.append(QStringList{item.id, item.tone, item.title, item.message}.join(QLatin1Char('|')));
    return rows.join(QStringLiteral(" / "));
}

// Reads one HomeSummary value by name. The static table is built once. An unknown name returns a
// marker string, so a misspelt key in a table row fails instead of matching by chance.
QVariant field(const HomeSummary& s, const QString& name) {
    static const QHash<QString, std::function<QVariant(const HomeSummary&)>> fields{
        {"actionable", [](const HomeSummary& x) { return QVariant(x.actionable); }},
        {"downChecks", [](const HomeSummary& x) { return QVariant(x.downChecks); }},
        {"allClear", [](const HomeSummary& x) { return QVariant(x.allClear); }},
        {"headline", [](const HomeSummary& x) { return QVariant(x.headline); }},
        {"line", [](const HomeSummary& x) { return QVariant(x.line); }},
        {"heroTone", [](const HomeSummary& x) { return QVariant(x.heroTone); }},
        {"dotTone", [](const HomeSummary& x) { return QVariant(x.statusDotTone); }},
        {"attention", [](const HomeSummary& x) { return QVariant(attentionText(x.attention)); }},
        {"priority",
         [](const HomeSummary& x) { return QVariant(x.priorityIncident ? x.priorityIncident->key() : ""); }},
        {"topIncident", [](const HomeSummary& x) { return QVariant(x.topIncidentKey.value_or("inbox")); }},
        {"priorityTitle", [](const HomeSummary& x) { return QVariant(x.prioritySectionTitle); }},
        {"priorityMeta", [](const HomeSummary& x) { return QVariant(x.priorityMeta); }},
        {"priorityFiring", [](const HomeSummary& x) { return QVariant(x.priorityFiring); }},
        {"workspace", [](const HomeSummary& x) { return QVariant(x.workspaceLabel); }},
        {"onCallPill", [](const HomeSummary& x) { return QVariant(x.onCallPill); }},
        {"onCallRow",
         [](const HomeSummary& x) {
             // Icon, title and subtitle are joined with '|' so a single string checks all three.
             return QVariant(QStringList{x.onCallRowIcon, x.onCallRowTitle, x.onCallRowSubtitle}.join('|'));
         }},
        {"readOnly", [](const HomeSummary& x) { return QVariant(x.readOnly); }},
    };
    const auto it = fields.find(name);
    // A missing priority reads as "" and a missing top incident as "inbox" (see the lambdas
    // above).
    return it == fields.end() ? QVariant(QStringLiteral("<unknown field %1>").arg(name)) : (*it)(s);
}

} // namespace

// Lets HomeInputs be a QTest data column.
Q_DECLARE_METATYPE(HomeInputs)

class TestHomeRules : public QObject {
    Q_OBJECT

private slots:
    // Each row lists only the fields it checks. summary() compares those as strings and leaves the
    // other fields unchecked.
    void summary_data() {
        QTest::addColumn<HomeInputs>("inputs");
        QTest::addColumn<QVariantMap>("expected");

        QTest::newRow("all clear")
            << quiet()
            << QVariantMap{{"allClear", true},      {"headline", "All clear"},
                           {"heroTone", "success"}, {"dotTone", "success"},
                           {"attention", ""},       {"line", "No incidents or check failures - you're good."},
                           {"priority", ""},        {"topIncident", "inbox"}};
        {
            HomeInputs in = quiet();
            // With paging not ready the workspace is no longer all clear: the hero tone is empty
            // while the status dot stays success.
            in.pagingReady = false;
            QTest::newRow("paging not ready")
                << in
                << QVariantMap{{"allClear", false},
                               {"headline", "Review workspace"},
                               {"heroTone", ""},
                               {"dotTone", "success"},
                               {"line", "Tap an item below or use the health grid."},
                               {"attention",
                                "setup|warning|Finish paging setup|Push + on-call rotation required "
                                "before you can be paged."}};
        }
        {
            HomeInputs in = quiet();
            in.counts.firing = 1;
            // The acknowledged uptime incident is listed first, yet the priority is the firing
            // alert. Its meta reads severity and status upper-cased, then the kind as given.
            in.incidents = {incident("uptime", "up_1", "acknowledged"), incident("alert", "al_9", "firing")};
            QTest::newRow("one firing")
                << in
                << QVariantMap{
                       {"actionable", 1},
                       {"headline", "1 needs you now"},
                       {"heroTone", "danger"},
                       {"dotTone", "danger"},
                       {"attention", "incidents|danger|1 incident needs attention|Open highest priority"},
                       {"priority", "alert:al_9"},
                       {"topIncident", "alert:al_9"},
                       {"priorityTitle", "Priority incident"},
                       {"priorityMeta", "CRITICAL · FIRING · alert"},
                       {"priorityFiring", true}};
        }
        {
            HomeInputs in = quiet();
            // Firing and investigating are summed for the headline (2 + 1 = 3). The message then
            // breaks the total down by status.
            in.counts.firing = 2;
            in.counts.investigating = 1;
            QTest::newRow("two firing, one investigating")
                << in
                << QVariantMap{{"headline", "3 need you now"},
                               {"attention",
                                "incidents|danger|3 incidents need attention|2 firing · 1 investigating"}};
        }
        {
            HomeInputs in = quiet();
            // Investigating alone counts as actionable and gives the danger tone, like firing.
            in.counts.investigating = 2;
            QTest::newRow("investigating only")
                << in
                << QVariantMap{
                       {"headline", "2 need you now"},
                       {"heroTone", "danger"},
                       {"attention", "incidents|danger|2 incidents need attention|Open highest priority"}};
        }
        {
            HomeInputs in = quiet();
            // Only "down" counts: the degraded check does not, which gives 1.
            in.checkStatuses = {"up", "down", "degraded"};
            QTest::newRow("one check down")
                << in
                << QVariantMap{
                       {"downChecks", 1},
                       {"allClear", false},
                       {"headline", "Review workspace"},
                       {"heroTone", "warning"},
                       {"dotTone", "warning"},
                       {"attention", "uptime|warning|1 uptime check down|View synthetic checks in Observe"}};
        }
        {
            HomeInputs in = quiet();
            in.checkStatuses = {"down", "down", "DOWN"};
            in.counts.firing = 1;
            in.pagingReady = false;
            QTest::newRow("two checks down, firing, paging not ready: every item in order")
                << in
                << QVariantMap{
                       {"downChecks", 2},
                       {"heroTone", "danger"},
                       {"attention",
                        "setup|warning|Finish paging setup|Push + on-call rotation required before you can "
                        "be paged. / incidents|danger|1 incident needs attention|Open highest priority / "
                        "uptime|warning|2 uptime checks down|View synthetic checks in Observe"}};
        }
        {
            HomeInputs in = quiet();
            // Resolved incidents alone still read as all clear. The first one is shown as the
            // latest, "p2" upper-cased to P2, and the top incident falls back to the inbox.
            in.counts.resolved = 2;
            in.incidents = {incident("declared", "inc_7", "resolved", "p2"),
                            incident("alert", "al_3", "resolved")};
            QTest::newRow("only resolved incidents")
                << in
                << QVariantMap{{"allClear", true},
                               {"priority", "declared:inc_7"},
                               {"priorityTitle", "Latest incident"},
                               {"priorityMeta", "P2 · RESOLVED · declared"},
                               {"priorityFiring", false},
                               {"topIncident", "inbox"}};
        }
        {
            HomeInputs in = quiet();
            // The pill shows the first responder. The row shows it with "+2 more", that is 3 − 1.
            in.onCallNow.activeResponders = {"Priya Shah", "Marco Bianchi", "Dana Kim"};
            QTest::newRow("three responders")
                << in
                << QVariantMap{{"onCallPill", "Priya Shah"},
                               {"onCallRow", "calendar-clock|Priya Shah|Europe/Berlin · +2 more"}};
        }
        {
            HomeInputs in = quiet();
            // Rotation on with no active responder gives generic active labels and the timezone
            // alone as the subtitle.
            in.onCallNow.activeResponders = {};
            QTest::newRow("rotation on, nobody active")
                << in
                << QVariantMap{{"onCallPill", "On-call active"},
                               {"onCallRow", "calendar-clock|Rotation active|Europe/Berlin"}};
        }
        {
            HomeInputs in = quiet();
            in.onCallNow.enabled = false;
            QTest::newRow("rotation paused")
                << in
                << QVariantMap{
                       {"onCallPill", "Rotation paused"},
                       {"onCallRow", "pause|Rotation paused|Enable weekly rotation for reliable paging"}};
        }
        {
            HomeInputs in = quiet();
            // Without a workspace name, a fixed label is shown instead.
            in.workspaceName.reset();
            QTest::newRow("no workspace selected") << in << QVariantMap{{"workspace", "Tollvane Live"}};
        }
        {
            HomeInputs in = quiet();
            // A read-only role keeps the workspace name in the label.
            in.readOnly = true;
            QTest::newRow("read-only role")
                << in << QVariantMap{{"readOnly", true}, {"workspace", "Acme Production"}};
        }
    }

    void summary() {
        QFETCH(HomeInputs, inputs);
        QFETCH(QVariantMap, expected);
        const HomeSummary s = summarizeHome(inputs);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(field(s, it.key()).toString(), it.value().toString());
        // Checked for every row: no situation produces more than three attention items.
        QVERIFY(s.attention.size() <= 3);
    }

    void attentionRowsUpdateInPlace() {
        HomeAttentionModel model;
        // The tester checks the model's signals and indexes for consistency on every change below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        HomeInputs in = quiet();
        in.checkStatuses = {"down"};
        model.setItems(summarizeHome(in).attention); // uptime
        in.pagingReady = false;
        in.counts.firing = 1;
        // Going from uptime alone to setup, incidents and uptime inserts two rows around the
        // existing one: three inserts in total, counting the first call.
        model.setItems(summarizeHome(in).attention); // setup, incidents, uptime
        QCOMPARE(model.count(), 3);
        QCOMPARE(inserted.size(), 3);
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids.append(model.data(model.index(row), HomeAttentionModel::ItemIdRole).toString());
        QCOMPARE(ids, (QStringList{"setup", "incidents", "uptime"}));
        QCOMPARE(model.data(model.index(1), HomeAttentionModel::IconRole).toString(),
                 QStringLiteral("circle-alert"));
        QCOMPARE(model.data(model.index(2), HomeAttentionModel::IconRole).toString(),
                 QStringLiteral("triangle-alert"));

        // The incidents row stays with a new title. The uptime row goes because no check is left.
        // Setup is unchanged, so exactly one removal and one change at row 1 follow, and there is
        // no reset.
        in.counts.firing = 2; // same row, new title
        in.checkStatuses = {};
        model.setItems(summarizeHome(in).attention);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(model.data(model.index(1), HomeAttentionModel::TitleRole).toString(),
                 QStringLiteral("2 incidents need attention"));
        QCOMPARE(reset.size(), 0);
    }

    // Each tone maps to its own icon; for info the icon name matches the tone.
    void attentionIconsByTone_data() {
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("icon");
        QTest::newRow("info") << "info"
                              << "info";
        QTest::newRow("warning") << "warning"
                                 << "triangle-alert";
        QTest::newRow("danger") << "danger"
                                << "circle-alert";
        QTest::newRow("success") << "success"
                                 << "circle-check";
    }
    void attentionIconsByTone() {
        QFETCH(QString, tone);
        QFETCH(QString, icon);
        QCOMPARE(attentionIcon(tone), icon);
    }

    // Without a root the controller shows what it is given and its actions do nothing.
    void controllerWithoutRoot() {
        // Built with no root, so the values come only from setInputs.
        HomeController controller(nullptr, nullptr);
        QSignalSpy changed(&controller, &HomeController::changed);
        HomeInputs in = quiet();
        in.readOnly = true;
        in.counts.firing = 1;
        in.counts.acknowledged = 4;
        in.incidents = {incident("alert", "al_1", "firing")};
        controller.setInputs(in);
        // setInputs emits changed exactly once. The acknowledged count comes straight from counts.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(controller.headline(), QStringLiteral("1 needs you now"));
        QCOMPARE(controller.acknowledgedCount(), 4);
        // Paging is ready and every check is up, so the firing count gives the single incidents
        // row.
        QCOMPARE(controller.attention()->count(), 1);
        // Read-only forbids declaring. Without a root, openDeclare and openInbox both return
        // false.
        QVERIFY(!controller.canDeclare());
        QCOMPARE(controller.priorityKey(), QStringLiteral("alert:al_1"));
        QVERIFY(!controller.openDeclare());
        QVERIFY(!controller.openInbox());
    }
};

TOLLVANE_TEST_MAIN(TestHomeRules)
#include "tst_home_rules.moc"
