/*
 * The fixed five-step checklist and pure functions that turn a set of checked positions into a
 * count, a percentage, a bar tone, a label and the note posted to the timeline.
 */
#include "runbook_rules.h"

#include <cmath>

namespace tollvane::incidents::postmortem {

const QStringList& runbookSteps() {
    static const QStringList steps{
        QStringLiteral("Acknowledge the incident and notify responders"),
        QStringLiteral("Inspect error logs and recent deploy markers"),
        QStringLiteral("Check distributed traces for upstream latency or 5xx spikes"),
        QStringLiteral("Evaluate rollback or traffic-shift mitigation"),
        QStringLiteral("Post customer/internal status update and record timeline notes"),
    };
    return steps;
}

int runbookDoneCount(const QSet<int>& checked) {
    int done = 0;
    for (int position : checked)
        if (position >= 0 && position < RUNBOOK_STEP_COUNT)
            ++done;
    return done;
}

QString runbookProgressNote(const QSet<int>& checked) {
    QStringList steps;
    // Walking positions in order, rather than iterating the set, keeps checklist order: {3, 0}
    // lists step 0 before step 3.
    for (int i = 0; i < RUNBOOK_STEP_COUNT; ++i)
        if (checked.contains(i))
            steps.append(runbookSteps().at(i));
    QString joined = steps.join(QStringLiteral("; "));
    if (joined.isEmpty())
        joined = QStringLiteral("Checklist reviewed.");
    return QStringLiteral("Runbook progress (%1/%2): %3")
        .arg(runbookDoneCount(checked))
        .arg(RUNBOOK_STEP_COUNT)
        .arg(joined);
}

int runbookPercent(int done) {
    // Two steps done give 2 / 5 * 100 = 40; each step adds 20, so 0 to 5 map to 0, 20, 40, 60, 80,
    // 100.
    return static_cast<int>(std::lround(double(done) / RUNBOOK_STEP_COUNT * 100.0));
}

QString runbookBarTone(int done) {
    // Only all five done reaches 100; four done is 80 and stays "primary".
    return runbookPercent(done) >= 100 ? QStringLiteral("success") : QStringLiteral("primary");
}

QString runbookProgressLabel(int done) {
    return QStringLiteral("Interactive response checklist (%1/%2 done)").arg(done).arg(RUNBOOK_STEP_COUNT);
}

bool runbookPostOffered(bool declared, bool readOnly) {
    return declared && !readOnly;
}

bool runbookCanPost(bool declared, bool readOnly, int done, bool busy) {
    return runbookPostOffered(declared, readOnly) && done > 0 && !busy;
}

} // namespace tollvane::incidents::postmortem
