#pragma once

// The runbook checklist's rules: its fixed steps, the progress text it posts and how the bar fills.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tollvane::incidents::postmortem {

inline constexpr int RUNBOOK_STEP_COUNT = 5;

// The five steps in checklist order.
const QStringList& runbookSteps();

// "Runbook progress ({done}/5): {steps}", the checked steps in checklist order joined by "; ", or
// "Checklist reviewed." in their place when none is checked. Positions outside the list are ignored.
QString runbookProgressNote(const QSet<int>& checked);
// The checked positions that are steps.
int runbookDoneCount(const QSet<int>& checked);
// round(done / 5 * 100).
int runbookPercent(int done);
// "success" once every step is done, "primary" otherwise.
QString runbookBarTone(int done);
QString runbookProgressLabel(int done);

// The post button is offered for a declared incident to a responder role, and may be pressed with at
// least one step checked while nothing is posting.
bool runbookPostOffered(bool declared, bool readOnly);
bool runbookCanPost(bool declared, bool readOnly, int done, bool busy);

inline constexpr char RUNBOOK_POSTED[] = "Progress posted to incident timeline.";
inline constexpr char RUNBOOK_POST_FAILED[] = "Could not post progress note.";

} // namespace tollvane::incidents::postmortem
