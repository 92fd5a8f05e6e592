#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

#include <QDateTime>
#include <QVariantList>

namespace tollvane::operations {

// Maintenance windows: the active alert-suppression windows; schedule one for a service, host,
// cluster or namespace, or end one (the view asks first).
class MaintenanceWindowsController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, title ("service: checkout-api"), reason, until.
    Q_PROPERTY(tollvane::ui::RowListModel* windows READ windows CONSTANT FINAL)
    Q_PROPERTY(QStringList entityTypes READ entityTypes CONSTANT FINAL)
    // [{minutes, label}]
    Q_PROPERTY(QVariantList durations READ durations CONSTANT FINAL)
    Q_PROPERTY(QString entityType READ entityType WRITE setEntityType NOTIFY entityTypeChanged FINAL)
    Q_PROPERTY(
        int durationMinutes READ durationMinutes WRITE setDurationMinutes NOTIFY durationMinutesChanged FINAL)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY targetChanged FINAL)

public:
    explicit MaintenanceWindowsController(QObject* parent = nullptr);

    ui::RowListModel* windows() { return &m_windows; }
    const QList<client::MaintenanceWindow>& list() const { return m_list; }
    QStringList entityTypes() const;
    QVariantList durations() const;
    QString entityType() const { return m_entityType; }
    void setEntityType(const QString& value);
    int durationMinutes() const { return m_duration; }
    void setDurationMinutes(int value);
    QString target() const { return m_target; }
    void setTarget(const QString& value);
    QString reason() const { return m_reason; }
    void setReason(const QString& value);
    bool canCreate() const { return !m_target.trimmed().isEmpty(); }

    Q_INVOKABLE void create();
    // Ends the window at once (the view confirms before calling it).
    Q_INVOKABLE void endWindow(const QString& id);

    // The clock the new window's end is computed from (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void entityTypeChanged();
    void durationMinutesChanged();
    void targetChanged();
    void reasonChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load maintenance windows"); }
    void clear() override;

private:
    void apply(const QList<client::MaintenanceWindow>& list);

    QList<client::MaintenanceWindow> m_list;
    QString m_entityType = QStringLiteral("service");
    int m_duration = 60;
    QString m_target;
    QString m_reason;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    ui::RowListModel m_windows;
};

} // namespace tollvane::operations
