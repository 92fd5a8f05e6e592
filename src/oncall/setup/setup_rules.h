#pragma once

#include <account_records.h>

#include <QList>
#include <QString>

#include <optional>

// The setup checklist: whether paging reaches the user in this workspace and what is missing.
namespace tollvane::oncall {

struct ChecklistItem {
    QString id; // push, oncall, mfa, telemetry
    QString label;
    bool done = false;
    QString detail;
    QString shortcut; // the open item's shortcut label; empty for push (its own buttons)
};

// The four items in order. `mfa` is none when its read failed (or has not answered yet).
QList<ChecklistItem> buildChecklist(const client::MobileSetup& setup,
                                    const std::optional<client::MfaStatus>& mfa);

// "{email} is ready to be paged for this workspace." or the call to complete the steps.
QString readinessText(bool pagingReady, const QString& email);

} // namespace tollvane::oncall
