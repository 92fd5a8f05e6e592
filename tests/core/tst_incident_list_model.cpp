/*
 * Checks that IncidentListModel::replace updates its rows by key instead of resetting. After each
 * refresh the rows must follow the new feed's order, with a repeated key kept only at its first
 * place. The refresh must also be signalled row by row through dataChanged, inserts, removals and
 * moves. Helpers build incident lists from a short text spec or from service JSON, and read back
 * the keys the model shows. A randomized test drives thousands of refreshes through one model
 * under QAbstractItemModelTester.
 */
#include <test_main.h>

#include "incident_list_model.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane::core;
using tollvane::client::IncidentSummary;

namespace {

// The title is derived from kind and id, so two incidents built with the same key and status are
// equal in every field set here. The status defaults to "firing".
IncidentSummary incident(const QString& kind, const QString& id, const QString& status = "firing") {
    IncidentSummary summary;
    summary.kind = kind;
    summary.id = id;
    summary.title = kind + " " + id;
    summary.status = status;
    return summary;
}

// "a:1 b:2 ..." → incidents (kind a, id 1, …); a trailing "*" marks the status "acknowledged".
QList<IncidentSummary> feed(const QString& spec) {
    QList<IncidentSummary> list;
    for (const QString& item : spec.split(' ', Qt::SkipEmptyParts)) {
        QString key = item;
        const bool acked = key.endsWith('*');
        if (acked)
            key.chop(1);
        // The kind is the text before the first colon and the id is everything after it. For
        // example, "a:2*" is chopped to "a:2", giving kind "a", id "2" and status "acknowledged".
        list.append(incident(key.section(':', 0, 0), key.section(':', 1), acked ? "acknowledged" : "firing"));
    }
    return list;
}

// Incidents decoded from the service's JSON text, as a refresh gets them.
QList<IncidentSummary> decoded(const QByteArray& json) {
    QList<IncidentSummary> list;
    // Text that does not parse gives a null document whose array() is empty, so malformed input
    // yields an empty list.
    for (const QJsonValue& value : QJsonDocument::fromJson(json).array())
        list.append(IncidentSummary::fromJson(value.toObject()));
    return list;
}

// Reads each row's KeyRole in row order, giving the visible key sequence to compare against the
// expected one.
QStringList keys(const IncidentListModel& model) {
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.data(model.index(i), IncidentListModel::KeyRole).toString());
    return out;
}

} // namespace

// Two alerts, where only the second carries a nested labels object. The decoded-records test
// alters that object to see whether fields beyond kind, id, title and status take part in
// comparing rows.
const char kDecodedFeed[] = "[{\"kind\":\"alert\",\"id\":\"1\",\"title\":\"One\",\"status\":\"firing\"},"
                            "{\"kind\":\"alert\",\"id\":\"2\",\"title\":\"Two\",\"status\":\"firing\","
                            "\"labels\":{\"team\":\"a\",\"tier\":1}}]";

class TestIncidentListModel : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the feed before and after one refresh and the expected number of each signal.
    // In "mixed", 1 2 3 4 becomes 4 5 2* 1: a:3 leaves (one removal), a:5 is new (one insert), a:2
    // changes status (one dataChanged), and putting the survivors in order takes two move signals.
    void keyedDiff_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("changedRows"); // dataChanged signals
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed"); // rowsRemoved signals (contiguous runs)
        QTest::addColumn<int>("moved");
        QTest::newRow("one status change") << "a:1 a:2 a:3"
                                           << "a:1 a:2* a:3" << 1 << 0 << 0 << 0;
        QTest::newRow("nothing changes") << "a:1 a:2"
                                         << "a:1 a:2" << 0 << 0 << 0 << 0;
        QTest::newRow("new incident on top") << "a:1 a:2"
                                             << "a:9 a:1 a:2" << 0 << 1 << 0 << 0;
        QTest::newRow("resolved ones leave") << "a:1 a:2 a:3 a:4"
                                             << "a:1 a:4" << 0 << 0 << 1 << 0;
        QTest::newRow("reordered") << "a:1 a:2 a:3"
                                   << "a:3 a:1 a:2" << 0 << 0 << 0 << 1;
        QTest::newRow("same id, other kind") << "alert:1"
                                             << "uptime:1 alert:1" << 0 << 1 << 0 << 0;
        QTest::newRow("mixed") << "a:1 a:2 a:3 a:4"
                               << "a:4 a:5 a:2* a:1" << 1 << 1 << 1 << 2;
        // The later "a:1*" repeats a key already seen, so it is ignored: a:1 stays "firing" with
        // no dataChanged, and only a:2 is inserted.
        QTest::newRow("duplicate key keeps first") << "a:1"
                                                   << "a:1 a:2 a:1*" << 0 << 1 << 0 << 0;
        QTest::newRow("emptied") << "a:1 a:2"
                                 << "" << 0 << 0 << 1 << 0;
    }
    void keyedDiff() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, changedRows);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);

        IncidentListModel model;
        // The tester checks the model's structure and signals on every change and reports any
        // inconsistency as a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(feed(before));

        // The spies attach only after the first replace, so they count just the signals of the
        // second refresh.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.replace(feed(after));

        // The expected keys are the after-feed with later repeats of a key dropped, matching the
        // first-occurrence rule.
        QStringList expected;
        for (const auto& summary : feed(after)) {
            if (!expected.contains(summary.key()))
                expected.append(summary.key());
        }
        QCOMPARE(keys(model), expected);
        // A refresh must never fall back to a full reset, whatever the shape of the change.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), changedRows);
        // Each dataChanged must span a single row (topLeft equals bottomRight), so changedRows
        // counts changed rows rather than ranges.
        for (const auto& change : changes)
            QCOMPARE(change.at(0).toModelIndex(), change.at(1).toModelIndex()); // one row each
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removals.count(), removed);
        QCOMPARE(moves.count(), moved);
    }

    // Records read from JSON compare by everything the service sent, unknown fields included.
    void decodedRecordsCompareByTheirJson_data() {
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("team");
        QTest::newRow("the same text decoded again") << QByteArray(kDecodedFeed) << 0 << "a";
        // The second row differs from the first only in the nested labels.team value, "a" becoming
        // "b".
        QByteArray other(kDecodedFeed);
        other.replace("\"team\":\"a\"", "\"team\":\"b\"");
        QTest::newRow("only a nested unknown field differs") << other << 1 << "b";
    }
    void decodedRecordsCompareByTheirJson() {
        QFETCH(QByteArray, next);
        IncidentListModel model;
        model.replace(decoded(kDecodedFeed));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.replace(decoded(next));
        QTEST(int(changes.count()), "changed");
        // get(1) returns row 1 as a map, with labels as a nested map, so the new team value must
        // be visible after the change.
        const QVariantMap labels = model.get(1).value("labels").toMap();
        QTEST(labels.value("team").toString(), "team");
    }

    // Many refreshes of every shape against one model: after each, the rows are the feed without
    // repeated keys, and the model's signals stayed consistent (the tester aborts otherwise).
    void randomRefreshesKeepTheRowsRight() {
        // The fixed seed makes every run replay the same refreshes. Fatal mode aborts at the first
        // inconsistency instead of letting 2000 rounds pile up failures.
        QRandomGenerator random(20261213);
        IncidentListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Ids divisible by 3 get kind "uptime" and all others "alert", so the same number can
        // appear under two kinds; the status is random.
        const auto make = [&random](int n) {
            return incident(n % 3 ? "alert" : "uptime", QString::number(n),
                            random.bounded(2) ? "firing" : "acknowledged");
        };
        int nextNew = 1000;
        for (int round = 0; round < 2000; ++round) {
            QList<IncidentSummary> next;
            const auto shown = model.incidents();
            // Rounds cycle through four shapes, and rounds 2 and 3 both take the default branch,
            // so half of all refreshes prepend new incidents and trim old ones.
            switch (round % 4) {
            case 0: // anything, repeated keys included
                // This appends 0 to 39 incidents drawn from 60 ids, so repeated keys are common.
                for (int i = random.bounded(0, 40); i > 0; --i)
                    next.append(make(random.bounded(0, 60)));
                break;
            case 1: // the same rows, some changed
                for (const auto& row : shown)
                    next.append(random.bounded(4) ? row : incident(row.kind, row.id, "resolved"));
                break;
            default: { // new ones on top (sometimes one that was shown, or twice), the oldest gone
                for (int i = random.bounded(0, 4); i > 0; --i)
                    next.append(make(nextNew++));
                if (!shown.isEmpty() && random.bounded(5) == 0)
                    next.append(shown.at(random.bounded(shown.size())));
                if (!next.isEmpty() && random.bounded(8) == 0)
                    next.append(next.first());
                // This keeps 0 to size() shown rows from the front and drops the oldest trailing
                // ones. A row re-added above may appear again here, and that later copy must be
                // dropped.
                const int keep = shown.isEmpty() ? 0 : random.bounded(shown.size() + 1);
                for (int i = 0; i < keep; ++i)
                    next.append(shown.at(i));
                break;
            }
            }
            model.replace(next);
            QStringList expected;
            QSet<QString> seen;
            for (const auto& incident : next) {
                if (!seen.contains(incident.key())) {
                    seen.insert(incident.key());
                    expected.append(incident.key());
                }
            }
            QCOMPARE(keys(model), expected);
            // indexOfKey must agree with the row of every key after each refresh, so key lookup
            // keeps pace with moves.
            for (int row = 0; row < expected.size(); ++row)
                QCOMPARE(model.indexOfKey(expected.at(row)), row);
        }
    }

    void changedRowCarriesTheNewValues() {
        IncidentListModel model;
        model.replace(feed("a:1 a:2"));
        // The persistent index points at a:2 on row 1. After a:0 is prepended and a:2 is
        // acknowledged, it must follow a:2 to row 2 and read the new status rather than become
        // invalid.
        QPersistentModelIndex second = model.index(1);
        model.replace(feed("a:0 a:1 a:2*"));
        QVERIFY(second.isValid());
        QCOMPARE(second.row(), 2); // the row followed its key
        QCOMPARE(second.data(IncidentListModel::StatusRole).toString(), QStringLiteral("acknowledged"));
        QCOMPARE(model.indexOfKey("a:2"), 2);
        QCOMPARE(model.get(2).value("status").toString(), QStringLiteral("acknowledged"));
        QCOMPARE(model.count(), 3);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestIncidentListModel)
#include "tst_incident_list_model.moc"
