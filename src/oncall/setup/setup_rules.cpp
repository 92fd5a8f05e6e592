#include "setup_rules.h"

#include <QStringList>

namespace tollvane::oncall {

QList<ChecklistItem> buildChecklist(const client::MobileSetup& setup,
                                    const std::optional<client::MfaStatus>& mfa) {
    QList<ChecklistItem> items;

    ChecklistItem push{QStringLiteral("push"), QStringLiteral("Critical push paging"),
                       setup.pushDeviceRegistered, QString(), QString()};
    push.detail = setup.pushDeviceRegistered
                      ? QStringLiteral("%1 device(s) registered for FCM/APNs.").arg(setup.pushDeviceCount)
                      : QStringLiteral("Register this phone so firing alerts reach you off-hours.");
    items.append(push);

    ChecklistItem oncall{QStringLiteral("oncall"), QStringLiteral("On-call rotation"),
                         setup.onCallEnabled && setup.hasResponders, QString(),
                         QStringLiteral("Edit schedule")};
    if (!setup.onCallEnabled)
        oncall.detail = QStringLiteral("Enable weekly rotation so alerts page the right people.");
    else if (!setup.hasResponders)
        oncall.detail = QStringLiteral("Rotation is on but no responder emails are assigned.");
    else
        oncall.detail = QStringLiteral("%1 shift(s) configured.").arg(setup.onCallShiftCount);
    items.append(oncall);

    ChecklistItem hardening{QStringLiteral("mfa"), QStringLiteral("Account hardening (MFA / passkey)"), false,
                            QString(), QStringLiteral("Security settings")};
    if (!mfa) {
        hardening.detail = QStringLiteral("Could not load MFA status.");
    } else {
        const bool secondFactor = mfa->totpEnabled || mfa->passkeys > 0;
        hardening.done = secondFactor || (mfa->requiredByOrgs.isEmpty() && !mfa->totpPending);
        if (secondFactor)
            hardening.detail = QStringLiteral("Second factor is configured.");
        else if (!mfa->requiredByOrgs.isEmpty())
            hardening.detail =
                QStringLiteral("Required by: %1").arg(mfa->requiredByOrgs.join(QStringLiteral(", ")));
        else
            hardening.detail = QStringLiteral("Recommended before production paging.");
    }
    items.append(hardening);

    ChecklistItem telemetry{QStringLiteral("telemetry"), QStringLiteral("Telemetry & synthetic checks"),
                            setup.uptimeChecksDown == 0, QString(), QStringLiteral("Open Observe status")};
    telemetry.detail =
        setup.uptimeChecksDown > 0
            ? QStringLiteral("%1 uptime check(s) down - verify in Observe → Status.")
                  .arg(setup.uptimeChecksDown)
            : QStringLiteral("Confirm logs/metrics flow (incidents or uptime checks in workspace).");
    items.append(telemetry);
    return items;
}

QString readinessText(bool pagingReady, const QString& email) {
    return pagingReady ? QStringLiteral("%1 is ready to be paged for this workspace.").arg(email)
                       : QStringLiteral("Complete the steps below so Tollvane matches your on-call runbook.");
}

} // namespace tollvane::oncall
