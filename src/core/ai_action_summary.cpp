#include "ai_action_summary.h"

#include <QStringList>

namespace tollvane::core {

QString formatMobileAiActionSummary(const client::AiApprovalAction& action) {
    const client::AiApprovalPayload payload = action.payload.value_or(client::AiApprovalPayload{});
    QStringList parts;
    parts.append(payload.cluster.value_or(QString()));
    parts.append(payload.namespaceName.value_or(QString()));
    // The first of name, pod, deployment that is present (a present but empty name adds nothing).
    if (payload.name)
        parts.append(*payload.name);
    else if (payload.pod)
        parts.append(*payload.pod);
    else if (payload.deployment)
        parts.append(*payload.deployment);
    parts.removeAll(QString());
    const QString target = parts.join(QLatin1Char('/'));
    QString type = action.actionType;
    type.replace(QLatin1Char('_'), QLatin1Char(' '));
    return target.isEmpty() ? type : type + QStringLiteral(" · ") + target;
}

} // namespace tollvane::core
