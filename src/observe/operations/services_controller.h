#pragma once

#include "operations_rules.h"
#include "operations_screen.h"

#include <row_list_model.h>

namespace tollvane::operations {

// Services: every service name the workspace knows of (applications, alert rules, SLOs, current
// incidents, uptime checks) in one list, healthy or with active incidents, each a jump to its logs,
// traces and metrics.
class ServicesController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, name, environment, health, tone, active. Only the entries the filters show.
    Q_PROPERTY(tollvane::ui::RowListModel* services READ services CONSTANT FINAL)
    Q_PROPERTY(QStringList environments READ environments NOTIFY environmentsChanged FINAL)
    Q_PROPERTY(QString environment READ environment WRITE setEnvironment NOTIFY environmentChanged FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged FINAL)

public:
    explicit ServicesController(QObject* parent = nullptr);

    ui::RowListModel* services() { return &m_rows; }
    const QList<ServiceEntry>& entries() const { return m_entries; }
    QStringList environments() const { return serviceEnvironments(m_entries); }
    QString environment() const { return m_environment; }
    void setEnvironment(const QString& value);
    QString search() const { return m_search; }
    void setSearch(const QString& value);

    Q_INVOKABLE void openLogs(const QString& key);
    Q_INVOKABLE void openTraces(const QString& key);
    Q_INVOKABLE void openMetrics();

signals:
    void environmentsChanged();
    void environmentChanged();
    void searchChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load services."); }
    void clear() override;

private:
    QList<ServiceEntry> seed() const;
    void seedChanged();
    void setEntries(const QList<ServiceEntry>& entries);
    void publish();
    void open(const char* route, const QString& key);

    QList<ServiceEntry> m_entries;
    QList<ServiceEntry> m_seed;
    QString m_environment;
    QString m_search;
    ui::RowListModel m_rows;
};

} // namespace tollvane::operations
