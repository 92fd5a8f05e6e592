// The incident detail's rules: the capability table, merge candidates, the snooze state, the
// context query and the recent-changes merge, the texts built from records, and the list model
// that changes only what changed.

#include <test_main.h>

#include <detail_list_model.h>
#include <detail_rules.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane::incidents;
using tollvane::client::ChangeEvent;
using tollvane::client::IncidentRole;
using tollvane::client::IncidentSummary;
using tollvane::client::IncidentTimelineEvent;
using tollvane::client::SimilarIncident;

namespace {

// Builds a summary with only kind, id, status and the acknowledge flag set, and with the title
// "kind id"; for example, incident("alert", "a1", "firing") is titled "alert a1". Every other
// field keeps its default.
IncidentSummary incident(const QString& kind, const QString& id, const QString& status, bool canAck = false) {
    IncidentSummary summary;
    summary.kind = kind;
    summary.id = id;
    summary.status = status;
    summary.canAcknowledge = canAck;
    summary.title = kind + QLatin1Char(' ') + id;
    return summary;
}

// The capabilities that hold, as space-separated names in table order.
QString names(const DetailCapabilities& c) {
    // Reads the capabilities in a fixed table order rather than by member. The expected strings in
    // capabilities_data must list names in that order, or the comparison fails even when the same
    // set holds.
    QStringList out;
    const std::pair<bool, const char*> all[] = {{c.acknowledge, "ack"},
                                                {c.resolve, "resolve"},
                                                {c.addNote, "note"},
                                                {c.snooze, "snooze"},
                                                {c.escalate, "escalate"},
                                                {c.reassign, "reassign"},
                                                {c.changeSeverity, "severity"},
                                                {c.responsePlay, "play"},
                                                {c.stages, "stages"},
                                                {c.merge, "merge"},
                                                {c.comms, "comms"},
                                                {c.stickyBar, "sticky"}};
    for (const auto& [on, name] : all)
        if (on)
            out.append(QString::fromLatin1(name));
    // Returns an empty string when no capability holds, which is what the read-only and uptime
    // rows expect.
    return out.join(QLatin1Char(' '));
}

} // namespace

// The class declares Q_OBJECT inside a .cpp file, so the generated moc file is included at the
// bottom for the slots to be registered.
class TestDetailRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the incident's kind, its status, whether it can be acknowledged, whether the
    // view is read-only, and how many merge candidates exist. The last column holds the capability
    // names that must result.
    void capabilities_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canAck");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("candidates");
        QTest::addColumn<QString>("expected");

        // An open, acknowledgeable declared incident with two candidates gets all twelve
        // capabilities.
        QTest::newRow("declared open")
            << "declared"
            << "investigating" << true << false << 2
            << "ack resolve note snooze escalate reassign severity play stages merge "
               "comms sticky";
        // Compared with the row above, only ack (canAck is false) and merge (zero candidates) drop
        // out.
        QTest::newRow("declared open, no merge candidate")
            << "declared"
            << "investigating" << false << false << 0
            << "resolve note snooze escalate reassign severity play stages comms sticky";
        // Resolved: reassign, comms and the note stay; everything that changes the course goes.
        QTest::newRow("declared resolved")
            << "declared"
            << "resolved" << false << false << 3 << "note reassign comms sticky";
        // An alert offers only four actions, and three candidates still give it no merge.
        QTest::newRow("alert firing, acknowledgeable")
            << "alert"
            << "firing" << true << false << 3 << "ack snooze escalate sticky";
        // Once acknowledged, the alert loses ack because canAck is false, and it also loses the
        // sticky bar, while snooze and escalate stay.
        QTest::newRow("alert acknowledged: no sticky bar")
            << "alert"
            << "acknowledged" << false << false << 3 << "snooze escalate";
        // A resolved uptime incident offers nothing, so the expected string is empty.
        QTest::newRow("uptime resolved") << "uptime"
                                         << "resolved" << false << false << 0 << "";
        // Read-only clears every capability, even with canAck set and candidates present; the next
        // row shows the same for an alert.
        QTest::newRow("read-only declared") << "declared"
                                            << "investigating" << true << true << 2 << "";
        QTest::newRow("read-only alert") << "alert"
                                         << "firing" << true << true << 0 << "";
    }

    void capabilities() {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(bool, canAck);
        QFETCH(bool, readOnly);
        QFETCH(int, candidates);
        QFETCH(QString, expected);
        const IncidentSummary subject = incident(kind, QStringLiteral("x1"), status, canAck);
        // The handlers come from appHandlersFor with the row's own kind, so each row checks the
        // handler set the app gives that kind.
        QCOMPARE(names(detailCapabilities(subject, readOnly, appHandlersFor(kind), candidates)), expected);
    }

    // Without the declared-only handlers (a host that leaves them out) a declared incident keeps
    // only what every incident offers.
    void missingHandlersWithdrawTheirActions() {
        // The incident is declared, but the handlers are the alert ones.
        const IncidentSummary subject = incident("declared", "inc_1", "investigating", true);
        DetailHandlers handlers = appHandlersFor(QStringLiteral("alert"));
        // With the alert handlers, a declared incident loses resolve, note, reassign, severity,
        // play and comms, but keeps stages and merge.
        QCOMPARE(names(detailCapabilities(subject, false, handlers, 1)),
                 QStringLiteral("ack snooze escalate stages merge sticky"));
        // Clearing this one handler flag is what removes stages and merge, as the next comparison
        // shows.
        handlers.client = false;
        QCOMPARE(names(detailCapabilities(subject, false, handlers, 1)),
                 QStringLiteral("ack snooze escalate sticky"));
    }

    void mergeCandidatesAreOtherOpenDeclaredIncidents() {
        const IncidentSummary self = incident("declared", "inc_1", "investigating");
        // The feed holds the subject itself (inc_1), a mitigated declared incident, an alert, a
        // resolved declared incident and another open declared one. Only inc_2 and inc_5 survive,
        // in feed order, so mitigated counts as open.
        const QList<IncidentSummary> feed{
            incident("declared", "inc_1", "investigating"), incident("declared", "inc_2", "mitigated"),
            incident("alert", "inc_3", "firing"), incident("declared", "inc_4", "resolved"),
            incident("declared", "inc_5", "investigating")};
        QStringList ids;
        for (const auto& candidate : mergeCandidates(feed, self))
            ids.append(candidate.id);
        QCOMPARE(ids, (QStringList{"inc_2", "inc_5"}));
    }

    // An invalid QVariant in the url column stands for no link at all, which bridgeMode receives
    // as nullopt.
    void bridgeMode_data() {
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("developmentBuild");
        QTest::addColumn<QString>("expected");
        // An https link joins whatever the other flags say.
        QTest::newRow("https link") << QVariant("https://meet.example/inc-1") << false << false << "join";
        // A plain http link is refused in a release build but joins in a development build, as the
        // next row shows.
        QTest::newRow("http link, release build")
            << QVariant("http://meet.example/inc-1") << true << false << "";
        QTest::newRow("http link, development build")
            << QVariant("http://127.0.0.1:8787/bridge") << false << true << "join";
        // A non-web scheme is refused even for a declared incident in a development build.
        QTest::newRow("not a web link") << QVariant("javascript:alert(1)") << true << true << "";
        // A link of only spaces is treated like no link, so a declared incident gets "start"; an
        // undeclared one gets the empty string.
        QTest::newRow("blank link, declared") << QVariant("  ") << true << false << "start";
        QTest::newRow("no link, declared") << QVariant() << true << false << "start";
        QTest::newRow("no link, not declared") << QVariant() << false << false << "";
    }

    void bridgeMode() {
        QFETCH(QVariant, url);
        QFETCH(bool, declared);
        QFETCH(bool, developmentBuild);
        QFETCH(QString, expected);
        // Keeps the difference between an absent link (nullopt) and a blank one (a string of
        // spaces); both rows still expect "start".
        const std::optional<QString> link = url.isValid() ? std::optional(url.toString()) : std::nullopt;
        QCOMPARE(tollvane::incidents::bridgeMode(link, declared, developmentBuild), expected);
    }

    void snoozed_data() {
        QTest::addColumn<QVariant>("until");
        QTest::addColumn<bool>("expected");
        // A fixed clock; the same millisecond value is passed to isSnoozed in snoozed(), and the
        // rows only hold if the two match.
        const qint64 now = 1'700'000'000'000;
        const auto iso = [](qint64 ms) {
            // Writes the time as a UTC ISO-8601 string with milliseconds, so the value the
            // function parses is exact to the millisecond.
            return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
        };
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("in the future") << QVariant(iso(now + 60'000)) << true;
        QTest::newRow("in the past") << QVariant(iso(now - 60'000)) << false;
        // A snooze ending exactly now is already over, so the end must lie strictly after the
        // clock.
        QTest::newRow("exactly now") << QVariant(iso(now)) << false;
        // Text that does not parse as a date counts as not snoozed rather than failing.
        QTest::newRow("unparsable") << QVariant(QStringLiteral("soon")) << false;
    }

    void snoozed() {
        QFETCH(QVariant, until);
        QFETCH(bool, expected);
        const std::optional<QString> value = until.isValid() ? std::optional(until.toString()) : std::nullopt;
        // An invalid QVariant in the data becomes nullopt, the "absent" case.
        QCOMPARE(isSnoozed(value, 1'700'000'000'000), expected);
    }

    void contextQuery_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expectedService");
        QTest::addColumn<QString>("expectedEnvironment");
        QTest::newRow("both given") << "payments"
                                    << "staging"
                                    << "payments"
                                    << "staging";
        // The service name "workspace" becomes an empty service, and an empty environment falls
        // back to "production".
        QTest::newRow("workspace, no environment") << "workspace"
                                                   << ""
                                                   << ""
                                                   << "production";
        // An empty service stays empty, and a given environment passes through unchanged.
        QTest::newRow("no service") << ""
                                    << "qa"
                                    << ""
                                    << "qa";
    }

    void contextQuery() {
        QFETCH(QString, service);
        QFETCH(QString, environment);
        QFETCH(QString, expectedService);
        QFETCH(QString, expectedEnvironment);
        IncidentSummary subject = incident("alert", "a1", "firing");
        subject.service = service;
        subject.environment = environment;
        const ContextQuery query = tollvane::incidents::contextQuery(subject);
        QCOMPARE(query.service, expectedService);
        QCOMPARE(query.environment, expectedEnvironment);
    }

    // Five change events and five recent changes give the six newest; on equal times the change
    // events come first, each source in its own order.
    void recentChangesMergeNewestFirst() {
        QList<ChangeEvent> events;
        QList<IncidentTimelineEvent> recent;
        // Recent changes get these times plus 50, except index 1. That gives events at 100, 500,
        // 300, 500, 200 and recent changes at 150, 500, 350, 550, 250.
        const double times[] = {100, 500, 300, 500, 200};
        for (int i = 0; i < 5; ++i) {
            ChangeEvent event;
            event.atMs = times[i];
            event.kind = QStringLiteral("deploy");
            event.title = QStringLiteral("event %1").arg(i);
            events.append(event);
            IncidentTimelineEvent change;
            change.atMs = times[i] + (i == 1 ? 0 : 50); // "recent 1" ties with events 1 and 3
            change.kind = QStringLiteral("incident");
            change.title = QStringLiteral("recent %1").arg(i);
            recent.append(change);
        }
        const QList<RecentChange> merged = mergeRecentChanges(events, recent);
        QStringList titles;
        for (const auto& change : merged)
            titles.append(change.title);
        // Newest first: recent 3 at 550, then the three at 500 (event 1 and event 3 in their own
        // order, then recent 1), then recent 2 at 350 and event 2 at 300. The list stops at six,
        // so recent 4, event 4, recent 0 and event 0 drop out.
        QCOMPARE(titles, (QStringList{"recent 3", "event 1", "event 3", "recent 1", "recent 2", "event 2"}));

        // A failed source is left out; the other still counts.
        QCOMPARE(mergeRecentChanges(std::nullopt, recent).size(), 5);
        // Event 1 leads because it ties with event 3 at 500 and comes first in its own list.
        QCOMPARE(mergeRecentChanges(events, std::nullopt).constFirst().title, QStringLiteral("event 1"));
        QVERIFY(mergeRecentChanges(std::nullopt, std::nullopt).isEmpty());
    }

    // One change event and one recent change share the title and time of the deploy row only in
    // the first case; the expected lists show the merged titles newest first.
    void recentChangesListEachDeployOnce_data() {
        QTest::addColumn<QString>("recentTitle");
        QTest::addColumn<double>("recentAtMs");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("both sources report the same deploy")
            << "deploy api v42" << 500.0 << QStringList{"deploy api v42", "flag flip"};
        QTest::newRow("same title at another time is another deploy")
            << "deploy api v42" << 400.0 << QStringList{"deploy api v42", "deploy api v42", "flag flip"};
        QTest::newRow("same time with another title is another change")
            << "deploy web v7" << 500.0 << QStringList{"deploy api v42", "deploy web v7", "flag flip"};
    }

    void recentChangesListEachDeployOnce() {
        QFETCH(QString, recentTitle);
        QFETCH(double, recentAtMs);
        QFETCH(QStringList, titles);
        QList<ChangeEvent> events;
        ChangeEvent deploy;
        deploy.atMs = 500;
        deploy.kind = QStringLiteral("deploy");
        deploy.title = QStringLiteral("deploy api v42");
        events.append(deploy);
        ChangeEvent flag;
        flag.atMs = 100;
        flag.kind = QStringLiteral("flag");
        flag.title = QStringLiteral("flag flip");
        events.append(flag);
        IncidentTimelineEvent change;
        change.atMs = recentAtMs;
        change.kind = QStringLiteral("deploy");
        change.title = recentTitle;
        QStringList merged;
        for (const auto& item : mergeRecentChanges(events, QList<IncidentTimelineEvent>{change}))
            merged.append(item.title);
        QCOMPARE(merged, titles);
    }

    void relationShowsOnlyTheFirstUnderscoreAsSpace() {
        // Only the first underscore is replaced, so "caused_by_deploy" keeps its second
        // underscore.
        QCOMPARE(relationLabel(QStringLiteral("caused_by_deploy")), QStringLiteral("caused by_deploy"));
        QCOMPARE(relationLabel(QStringLiteral("duplicate")), QStringLiteral("duplicate"));
    }

    void assigningARoleAgainReplacesItsPill() {
        QList<IncidentRole> roles;
        const auto role = [](const char* id, const char* name, const char* email) {
            IncidentRole r;
            r.id = QString::fromLatin1(id);
            r.roleName = QString::fromLatin1(name);
            r.assigneeEmail = QString::fromLatin1(email);
            return r;
        };
        // replaceRole returns a new list, which is assigned back each time.
        roles = replaceRole(roles, role("r1", "Comms", "a@x.example"));
        roles = replaceRole(roles, role("r2", "Scribe", "b@x.example"));
        // The ids differ (r1 and r3), yet the second Comms role replaces the first, so roles match
        // by role name.
        roles = replaceRole(roles, role("r3", "Comms", "c@x.example"));
        QCOMPARE(roles.size(), 2);
        // The replaced role is removed and the new one appended, so Scribe moves to the front and
        // the new Comms assignee sits last.
        QCOMPARE(roles.at(0).roleName, QStringLiteral("Scribe"));
        QCOMPARE(roles.at(1).assigneeEmail, QStringLiteral("c@x.example"));
    }

    // A role can be assigned only when the name is not blank and the e-mail is not blank and
    // contains an at sign. Names or e-mails of only spaces count as blank.
    void roleAssignable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("expected");
        QTest::newRow("both") << "Comms"
                              << "dana@acme.example" << true;
        QTest::newRow("no at sign") << "Comms"
                                    << "dana.acme.example" << false;
        QTest::newRow("blank role") << "  "
                                    << "dana@acme.example" << false;
        QTest::newRow("blank e-mail") << "Comms"
                                      << "   " << false;
    }

    void roleAssignable() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, expected);
        QCOMPARE(tollvane::incidents::roleAssignable(name, email), expected);
    }

    void commsTexts() {
        // The status-page channel gets its own button label and success text.
        QCOMPARE(commsSubmitLabel(QStringLiteral("status_page")), QStringLiteral("Publish to status page"));
        QCOMPARE(commsSuccessText(QStringLiteral("status_page")),
                 QStringLiteral("Published to status page & subscribers."));
        // The other channels tested, "customers" and "internal", get the generic texts.
        QCOMPARE(commsSubmitLabel(QStringLiteral("customers")), QStringLiteral("Post update"));
        QCOMPARE(commsSuccessText(QStringLiteral("internal")), QStringLiteral("Stakeholder update posted."));
    }

    void similarSubtitle_data() {
        QTest::addColumn<QVariant>("reason");
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<QString>("expected");
        // The subtitle is the match reason, or "Matched service" when it is missing or empty. When
        // a duration is set, " · " and the minutes followed by "m" are appended.
        QTest::newRow("reason and duration")
            << QVariant("Same deploy") << QVariant(52.0) << "Same deploy · 52m";
        // An empty reason falls back just like an absent one, and no duration adds no suffix.
        QTest::newRow("empty reason") << QVariant("") << QVariant() << "Matched service";
        QTest::newRow("no reason, duration") << QVariant() << QVariant(7.5) << "Matched service · 7.5m";
    }

    void similarSubtitle() {
        QFETCH(QVariant, reason);
        QFETCH(QVariant, minutes);
        QFETCH(QString, expected);
        SimilarIncident similar;
        // Fields are only set when the row's QVariant is valid, so invalid entries leave the
        // optional members empty.
        if (reason.isValid())
            similar.matchReason = reason.toString();
        if (minutes.isValid())
            similar.durationMinutes = minutes.toDouble();
        QCOMPARE(tollvane::incidents::similarSubtitle(similar), expected);
    }

    void runbookTargets() {
        QCOMPARE(runbookTarget(std::nullopt).kind, RunbookTarget::Kind::None);
        // A target of only spaces counts as none, the same as nullopt.
        QCOMPARE(runbookTarget(QStringLiteral("   ")).kind, RunbookTarget::Kind::None);
        // Surrounding spaces are trimmed before the check, and the stored url is the trimmed text.
        const RunbookTarget outside = runbookTarget(QStringLiteral("  https://runbooks.acme.example/x  "));
        QCOMPARE(outside.kind, RunbookTarget::Kind::External);
        QCOMPARE(outside.url, QStringLiteral("https://runbooks.acme.example/x"));
    }

    // The same rows change nothing; the same keys in the same order update the rows that differ in
    // place; anything else resets the model.
    void listModelChangesOnlyWhatChanged_data() {
        using Rows = QList<DetailListModel::Row>;
        // Each Row is a list of three values read back by index, in the order itemId, title, done.
        QTest::addColumn<Rows>("next");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QList<int>>("changedRows");
        // Every row starts from these two items; only the ticked flag changes in the second row,
        // and only the titles in the third.
        const Rows start{{"t1", "Page the DBA", false}, {"t2", "Roll back", false}};
        QTest::newRow("same rows") << start << 0 << QList<int>{};
        QTest::newRow("one row ticked")
            << Rows{{"t1", "Page the DBA", false}, {"t2", "Roll back", true}} << 0 << QList<int>{1};
        QTest::newRow("both rows renamed")
            << Rows{{"t1", "Page DBA", false}, {"t2", "Rollback", false}} << 0 << QList<int>{0, 1};
        // Adding a row also resets the model; no rows are inserted.
        QTest::newRow("row added") << Rows{start.at(0), start.at(1), {"t3", "Write up", false}} << 1
                                   << QList<int>{};
        // The same keys in another order reset the model instead of moving rows.
        QTest::newRow("rows swapped") << Rows{start.at(1), start.at(0)} << 1 << QList<int>{};
        QTest::newRow("emptied") << Rows{} << 1 << QList<int>{};
    }
    void listModelChangesOnlyWhatChanged() {
        QFETCH(QList<DetailListModel::Row>, next);
        QFETCH(int, resets);
        QFETCH(QList<int>, changedRows);
        // The test reads title at Qt::UserRole + 2 and done at Qt::UserRole + 3, so the names take
        // consecutive roles in the order given here.
        DetailListModel model({"itemId", "title", "done"});
        model.setItems({{"t1", "Page the DBA", false}, {"t2", "Roll back", false}});
        const int before = model.count();
        // The spies are created after the first setItems, so only the second call's signals are
        // counted.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy count(&model, &DetailListModel::countChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setItems(next);
        QCOMPARE(reset.size(), resets);
        QList<int> rows;
        for (const auto& args : changed) {
            // Every dataChanged signal covers exactly one row; two renamed rows must produce two
            // signals for rows 0 and 1, not one range.
            QCOMPARE(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
            rows.append(args.at(0).toModelIndex().row());
        }
        QCOMPARE(rows, changedRows);
        // countChanged fires once when the size changes, as when a row is added or the list is
        // emptied, and never for a same-size update or a swap.
        QCOMPARE(count.size(), next.size() == before ? 0 : 1);
        // Size changes go through a reset, so neither rowsInserted nor rowsRemoved may fire.
        QCOMPARE(inserted.size() + removed.size(), 0);
        // What the rows read afterwards, by role name.
        QCOMPARE(model.count(), next.size());
        for (int row = 0; row < model.count(); ++row) {
            // row() returns the row as a map keyed by role name. data() is checked alongside it
            // through the numeric role.
            const QVariantMap values = model.row(row);
            QCOMPARE(values.value("itemId"), next.at(row).at(0));
            QCOMPARE(model.data(model.index(row), Qt::UserRole + 2), next.at(row).at(1));
            QCOMPARE(values.value("done"), next.at(row).at(2));
        }
        // Confirms the third name given to the constructor sits at Qt::UserRole + 3.
        QCOMPARE(model.roleNames().value(Qt::UserRole + 3), QByteArray("done"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestDetailRules)
#include "tst_detail_rules.moc"
