#pragma once

#include "operations_rules.h"
#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Security posture: the score of this desktop's own hardening (five checks, computed here from what
// the running program really has) and the workspace's open security findings.
class SecurityPostureController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int score READ score NOTIFY postureChanged FINAL)
    Q_PROPERTY(QString scoreTone READ scoreTone NOTIFY postureChanged FINAL)
    // [{id, label, passed, detail, standard}]
    Q_PROPERTY(QVariantList checks READ checks NOTIFY postureChanged FINAL)
    // Roles: key, title, severity, tone, line. The first 30 that pass the filter.
    Q_PROPERTY(tollvane::ui::RowListModel* findings READ findings CONSTANT FINAL)
    Q_PROPERTY(int findingCount READ findingCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int criticalCount READ criticalCount NOTIFY countsChanged FINAL)
    // "all", "critical" or "high".
    Q_PROPERTY(
        QString severityFilter READ severityFilter WRITE setSeverityFilter NOTIFY severityFilterChanged FINAL)

public:
    explicit SecurityPostureController(QObject* parent = nullptr);

    int score() const { return m_posture.score; }
    QString scoreTone() const { return postureScoreTone(m_posture.score); }
    QVariantList checks() const;
    const Posture& posture() const { return m_posture; }
    ui::RowListModel* findings() { return &m_rows; }
    int findingCount() const { return static_cast<int>(m_findings.size()); }
    int criticalCount() const;
    QString severityFilter() const { return m_filter; }
    void setSeverityFilter(const QString& value);

    // What the posture is computed from on this desktop.
    PostureInput postureInput() const;

signals:
    void postureChanged();
    void countsChanged();
    void severityFilterChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load security findings"); }
    void clear() override;

private:
    void updatePosture();
    void publish();

    Posture m_posture;
    QList<client::SecurityFinding> m_findings;
    QString m_filter = QStringLiteral("all");
    ui::RowListModel m_rows;
};

} // namespace tollvane::operations
