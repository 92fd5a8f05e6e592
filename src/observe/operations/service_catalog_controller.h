#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Service catalog: registered services with team, owner, tier and dependencies; register a service
// or update one. A name that is already registered says so and shows what saving would change.
class ServiceCatalogController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, title ("name · Tier n"), line.
    Q_PROPERTY(tollvane::ui::RowListModel* services READ services CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString team READ team WRITE setTeam NOTIFY teamChanged FINAL)
    Q_PROPERTY(QString ownerEmail READ ownerEmail WRITE setOwnerEmail NOTIFY ownerEmailChanged FINAL)
    Q_PROPERTY(int tier READ tier WRITE setTier NOTIFY tierChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged FINAL)
    // The form names a registered service: saving updates it.
    Q_PROPERTY(bool updatesExisting READ updatesExisting NOTIFY previewChanged FINAL)
    // What saving changes on that service, one line per field.
    Q_PROPERTY(QStringList changes READ changes NOTIFY previewChanged FINAL)
    // The same, one line per field.
    Q_PROPERTY(QString changesText READ changesText NOTIFY previewChanged FINAL)

public:
    explicit ServiceCatalogController(QObject* parent = nullptr);

    ui::RowListModel* services() { return &m_services; }
    QString name() const { return m_name; }
    void setName(const QString& value);
    QString team() const { return m_team; }
    void setTeam(const QString& value);
    QString ownerEmail() const { return m_owner; }
    void setOwnerEmail(const QString& value);
    int tier() const { return m_tier; }
    void setTier(int value);
    bool canSave() const { return !m_name.trimmed().isEmpty(); }
    bool updatesExisting() const { return m_updatesExisting; }
    QStringList changes() const { return m_changes; }
    QString changesText() const { return m_changes.join(QLatin1Char('\n')); }

    Q_INVOKABLE void save();

signals:
    void nameChanged();
    void teamChanged();
    void ownerEmailChanged();
    void tierChanged();
    void previewChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load service catalog"); }
    void clear() override;

private:
    void apply(const QList<client::ServiceCatalogItem>& list);
    void updatePreview();

    QList<client::ServiceCatalogItem> m_list;
    QString m_name;
    QString m_team;
    QString m_owner;
    int m_tier = 1;
    bool m_updatesExisting = false;
    QStringList m_changes;
    ui::RowListModel m_services;
};

} // namespace tollvane::operations
