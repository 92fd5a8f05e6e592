#pragma once

#include <incident_records.h>

#include <QString>

namespace tollvane::core {

// The one-line summary of an AI action awaiting approval, shown wherever the queue is: "{type} ·
// {target}" (underscores of the type as spaces; target cluster/namespace/name-or-pod-or-deployment
// without empty parts), or only the type when the target is empty.
QString formatMobileAiActionSummary(const client::AiApprovalAction& action);

} // namespace tollvane::core
