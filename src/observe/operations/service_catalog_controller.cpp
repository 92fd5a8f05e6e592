/*
 * Backs the service catalog list and its form: each setter recomputes a preview of whether the
 * typed name matches a loaded entry and which fields saving would change, fetch() and apply()
 * refresh the list and the preview together, and save() upserts the form through the action
 * runner.
 */
#include "service_catalog_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

ServiceCatalogController::ServiceCatalogController(QObject* parent)
    : OperationsScreen(parent)
    , m_services({"key", "title", "line"}) {}

void ServiceCatalogController::setName(const QString& value) {
    if (m_name == value)
        return;
    m_name = value;
    emit nameChanged();
    updatePreview();
}

void ServiceCatalogController::setTeam(const QString& value) {
    if (m_team == value)
        return;
    m_team = value;
    emit teamChanged();
    updatePreview();
}

void ServiceCatalogController::setOwnerEmail(const QString& value) {
    if (m_owner == value)
        return;
    m_owner = value;
    emit ownerEmailChanged();
    updatePreview();
}

void ServiceCatalogController::setTier(int value) {
    // Tiers outside 1 to 4 are ignored without a signal, so the property keeps its previous value.
    if (m_tier == value || value < 1 || value > 4)
        return;
    m_tier = value;
    emit tierChanged();
    updatePreview();
}

void ServiceCatalogController::updatePreview() {
    const auto existing = catalogEntryNamed(m_list, m_name);
    const bool updates = existing.has_value();
    const QStringList changes = existing ? catalogChanges(*existing, m_tier, m_team, m_owner) : QStringList();
    // previewChanged fires only when the match or the change list differs, so typing that keeps
    // both stable emits nothing.
    if (updates == m_updatesExisting && changes == m_changes)
        return;
    m_updatesExisting = updates;
    m_changes = changes;
    emit previewChanged();
}

QCoro::Task<OperationsScreen::Apply> ServiceCatalogController::fetch() {
    const auto list = co_await service().listServiceCatalog();
    Apply apply = [this, list] { this->apply(list); };
    co_return apply;
}

void ServiceCatalogController::apply(const QList<client::ServiceCatalogItem>& list) {
    m_list = list;
    QList<ui::RowListModel::Row> rows;
    for (const auto& item : m_list)
        rows.append({item.id.isEmpty() ? item.name : item.id,
                     QStringLiteral("%1 · Tier %2").arg(item.name).arg(item.tier), catalogLine(item)});
    m_services.setRows(rows);
    updatePreview();
}

void ServiceCatalogController::clear() {
    apply({});
}

void ServiceCatalogController::save() {
    if (!canSave())
        return;
    client::ServiceCatalogInput input;
    input.name = m_name.trimmed();
    input.tier = m_tier;
    // A blank team or owner is left unset rather than sent empty, as catalogChanges() treats blank
    // fields as no change.
    if (!m_team.trimmed().isEmpty())
        input.team = m_team.trimmed();
    if (!m_owner.trimmed().isEmpty())
        input.ownerEmail = m_owner.trimmed();
    core::ActionRunner::Work work = [this, input](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().upsertServiceCatalogItem(input));
        // The form is cleared only if the run still belongs to this screen and workspace; each
        // setter also re-runs the preview.
        if (!run.current())
            co_return;
        setName(QString());
        setTeam(QString());
        setOwnerEmail(QString());
        reload();
    };
    act(QStringLiteral("save"), std::move(work), QString(), QStringLiteral("Could not save service"));
}

} // namespace tollvane::operations
