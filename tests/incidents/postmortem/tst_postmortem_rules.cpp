// The runbook's progress text and bar, and the postmortem's stage rules, edits and share text, by
// situation.

#include <test_main.h>

#include <postmortem_rules.h>
#include <runbook_rules.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tollvane::incidents::postmortem;
using tollvane::client::AiPostmortem;
using tollvane::client::PostmortemContent;

namespace {

// "none" stands for no postmortem at all; any other status gives a postmortem with default fields
// apart from its status.
std::optional<AiPostmortem> postmortemWithStatus(const QString& status) {
    if (status == QLatin1String("none"))
        return std::nullopt;
    AiPostmortem p;
    p.status = status;
    return p;
}

// Flattens a stage into one line: drafter with its label, then edit, publish, share and save, each
// only when offered, with "(off)" when offered but disabled. Save has no offered flag and prints
// only when canSave is true. A draft being edited gives "drafter:Regenerate AI draft edit
// publish(off) share save"; nothing offered gives an empty string.
QString stageText(const PostmortemStage& s) {
    QStringList parts;
    if (s.drafter)
        parts << "drafter:" + s.draftLabel + (s.canDraft ? "" : "(off)");
    if (s.offerEdit)
        parts << QString("edit") + (s.canEdit ? "" : "(off)");
    if (s.offerPublish)
        parts << QString("publish") + (s.canPublish ? "" : "(off)");
    if (s.offerShare)
        parts << "share";
    if (s.canSave)
        parts << "save";
    return parts.join(' ');
}

} // namespace

class TestPostmortemRules : public QObject {
    Q_OBJECT

private slots:
    // Positions are zero-based on a five-step checklist, each step worth 20 percent. No checks
    // posts "Checklist reviewed."; steps are always listed in checklist order.
    void runbookProgress_data() {
        QTest::addColumn<QSet<int>>("checked");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("tone");
        QTest::newRow("nothing checked")
            << QSet<int>{} << "Runbook progress (0/5): Checklist reviewed." << 0 << "primary";
        QTest::newRow("steps 1 and 3, in checklist order")
            << QSet<int>{2, 0}
            << "Runbook progress (2/5): Acknowledge the incident and notify responders; Check distributed "
               "traces for upstream latency or 5xx spikes"
            << 40 << "primary";
        QTest::newRow("three of five fill 60 percent")
            << QSet<int>{1, 3, 4}
            << "Runbook progress (3/5): Inspect error logs and recent deploy markers; Evaluate rollback or "
               "traffic-shift mitigation; Post customer/internal status update and record timeline notes"
            << 60 << "primary";
        // The bar turns to success only when all five steps are done.
        QTest::newRow("all five turn the bar to success")
            << QSet<int>{0, 1, 2, 3, 4}
            << "Runbook progress (5/5): Acknowledge the incident and notify responders; Inspect error logs "
               "and recent deploy markers; Check distributed traces for upstream latency or 5xx spikes; "
               "Evaluate rollback or traffic-shift mitigation; Post customer/internal status update and "
               "record timeline notes"
            << 100 << "success";
        // -1 and 7 are dropped, so only step 0 counts: 1 of 5 gives 20 percent.
        QTest::newRow("a position outside the list is ignored")
            << QSet<int>{0, 7, -1} << "Runbook progress (1/5): Acknowledge the incident and notify responders"
            << 20 << "primary";
    }
    // Percent, tone and label all come from the done count, not from the set itself.
    void runbookProgress() {
        QFETCH(QSet<int>, checked);
        QFETCH(QString, note);
        QFETCH(int, percent);
        QFETCH(QString, tone);
        QCOMPARE(runbookProgressNote(checked), note);
        const int done = runbookDoneCount(checked);
        QCOMPARE(runbookPercent(done), percent);
        QCOMPARE(runbookBarTone(done), tone);
        QCOMPARE(runbookProgressLabel(done),
                 QStringLiteral("Interactive response checklist (%1/5 done)").arg(done));
    }

    // Offering needs a declared incident and a writing role; enabling also needs at least one done
    // step and no post in flight.
    void runbookPost_data() {
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("done");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("declared, a step checked") << true << false << 1 << false << true << true;
        QTest::newRow("declared, nothing checked") << true << false << 0 << false << true << false;
        QTest::newRow("declared, posting") << true << false << 2 << true << true << false;
        QTest::newRow("an alert has no timeline to post to")
            << false << false << 2 << false << false << false;
        QTest::newRow("a read-only role posts nothing") << true << true << 2 << false << false << false;
    }
    void runbookPost() {
        QFETCH(bool, declared);
        QFETCH(bool, readOnly);
        QFETCH(int, done);
        QFETCH(bool, busy);
        QFETCH(bool, offered);
        QFETCH(bool, enabled);
        QCOMPARE(runbookPostOffered(declared, readOnly), offered);
        QCOMPARE(runbookCanPost(declared, readOnly, done, busy), enabled);
    }

    // busy carries an action name ("draft" or "save"). Any running action turns drafter, edit and
    // publish off, and editing turns publish off; save shows only while editing with nothing
    // running, hence its absence in the saving row.
    void stage_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("busy");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no postmortem yet") << "none" << false << "" << false << "drafter:Draft with AI";
        QTest::newRow("a draft") << "draft" << false << "" << false
                                 << "drafter:Regenerate AI draft edit publish share";
        QTest::newRow("a draft being edited: save, publish waits for the edits")
            << "draft" << false << "" << true << "drafter:Regenerate AI draft edit publish(off) share save";
        QTest::newRow("a draft while drafting")
            << "draft" << false << "draft" << false
            << "drafter:Regenerate AI draft(off) edit(off) publish(off) share";
        QTest::newRow("a draft while saving")
            << "draft" << false << "save" << true
            << "drafter:Regenerate AI draft(off) edit(off) publish(off) share";
        QTest::newRow("published: no edit, no publish, still share and regenerate")
            << "published" << false << "" << false << "drafter:Regenerate AI draft share";
        // A read-only role gets an empty stage.
        QTest::newRow("a read-only role sees no drafter card") << "draft" << true << "" << false << "";
    }
    void stage() {
        QFETCH(QString, status);
        QFETCH(bool, readOnly);
        QFETCH(QString, busy);
        QFETCH(bool, editing);
        QFETCH(QString, expected);
        QCOMPARE(stageText(postmortemStage(postmortemWithStatus(status), readOnly, busy, editing)), expected);
    }

    // The pill text is the status upper-cased, with an empty status reading DRAFT; the tone is
    // success only for "published".
    void statusPill_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        QTest::newRow("draft") << "draft"
                               << "DRAFT"
                               << "warning";
        QTest::newRow("published") << "published"
                                   << "PUBLISHED"
                                   << "success";
        QTest::newRow("absent") << ""
                                << "DRAFT"
                                << "warning";
        QTest::newRow("another status") << "in_review"
                                        << "IN_REVIEW"
                                        << "warning";
    }
    void statusPill() {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QString, tone);
        QCOMPARE(statusPillText(status), text);
        QCOMPARE(statusPillTone(status), tone);
    }

    // editsOf seeds the editors from the content; contentWithEdits trims the edited texts and
    // carries every other field through unchanged.
    void editsKeepEveryOtherField() {
        const QJsonObject sent{{"title", "Export truncated"},
                               {"summary", "old"},
                               {"impact", "old impact"},
                               {"detection", ""},
                               {"resolution", "r"},
                               {"gaps", QJsonArray{"Confirm start"}},
                               {"reviewers", QJsonArray{"ana@acme.example"}},
                               {"severityNote", "P2"}};
        const PostmortemContent content = PostmortemContent::fromJson(sent);
        PostmortemEdits edits = editsOf(content);
        QVERIFY(!hasUnsavedEdits(content, edits));
        edits.summary = QStringLiteral("  new summary \n");
        // detection started out empty.
        edits.detection = QStringLiteral("Paged by the export monitor");
        QVERIFY(hasUnsavedEdits(content, edits));
        const QJsonObject out = contentWithEdits(content, edits).toJson();
        QCOMPARE(out.value("summary").toString(), QStringLiteral("new summary"));
        QCOMPARE(out.value("detection").toString(), QStringLiteral("Paged by the export monitor"));
        QCOMPARE(out.value("impact").toString(), QStringLiteral("old impact"));
        QCOMPARE(out.value("reviewers"), sent.value("reviewers"));
        QCOMPARE(out.value("severityNote"), sent.value("severityNote"));
        QCOMPARE(out.value("gaps"), sent.value("gaps"));
        // Only blanks added around the same text is not an unsaved edit.
        PostmortemEdits padded = editsOf(content);
        padded.impact = QStringLiteral(" old impact  ");
        QVERIFY(!hasUnsavedEdits(content, padded));
    }

    // Non-empty markdown is shared as is; otherwise the text is the title, an empty line and the
    // summary.
    void shareText_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("hasMarkdown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markdown") << "# Export\n\nBody" << true << "# Export\n\nBody";
        QTest::newRow("no markdown: title, empty line, summary")
            << "" << false << "Export truncated\n\nRows cut";
        // Markdown set explicitly to an empty string falls back just like markdown left unset.
        QTest::newRow("empty markdown: title, empty line, summary")
            << "" << true << "Export truncated\n\nRows cut";
    }
    void shareText() {
        QFETCH(QString, markdown);
        QFETCH(bool, hasMarkdown);
        QFETCH(QString, expected);
        AiPostmortem p;
        p.content.title = QStringLiteral("Export truncated");
        p.content.summary = QStringLiteral("Rows cut");
        if (hasMarkdown)
            p.markdown = markdown;
        QCOMPARE(postmortemShareText(p), expected);
    }

    void draftOptionsAndEvidence() {
        // Notes are trimmed, and blank notes leave the "notes" key out entirely.
        QCOMPARE(draftOptionsOf("security", "  war room: DB failover \n").toJson(),
                 (QJsonObject{{"template", "security"}, {"notes", "war room: DB failover"}}));
        QCOMPARE(draftOptionsOf("standard", "   ").toJson(), (QJsonObject{{"template", "standard"}}));
        // Evidence items are joined with " · " after "Evidence: "; an empty list gives an empty
        // string.
        QCOMPARE(evidenceLine({"log:123", "trace:9"}), QStringLiteral("Evidence: log:123 · trace:9"));
        QCOMPARE(evidenceLine({}), QString());
    }
};

// The rules are plain functions, so this test runs without a GUI.
TOLLVANE_TEST_GUILESS_MAIN(TestPostmortemRules)
#include "tst_postmortem_rules.moc"
