/*
 * Declares a QML-facing screen that shows incident analytics and responder health for a chosen
 * window of days. It holds the window length, two optional records and two row models. The scalar
 * and list properties are read from the stored records, and all of them share the single
 * analyticsChanged signal, so the view rereads them together. The service and responder models are
 * constant pointers whose rows change in place. hasAnalytics and totalResponders read the records
 * directly and give a defined answer when nothing is loaded.
 */
#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

#include <QVariantList>

namespace tollvane::operations {

// Incident analytics: response medians, noise reduction, acknowledgement SLA, severity mix, the
// daily trend, the most affected services and each responder's paging load, for 7, 30 or 90 days.
class IncidentAnalyticsController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int days READ days WRITE setDays NOTIFY daysChanged FINAL)
    Q_PROPERTY(bool hasAnalytics READ hasAnalytics NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString mtta READ mtta NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString mttr READ mttr NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString noiseReduced READ noiseReduced NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString ackSla READ ackSla NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString ackSlaTone READ ackSlaTone NOTIFY analyticsChanged FINAL)
    // [P1, P2, P3, P4] counts.
    Q_PROPERTY(QVariantList severityCounts READ severityCounts NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString totalsLine READ totalsLine NOTIFY analyticsChanged FINAL)
    // [{date, count, height, filled}], the last 14 days.
    Q_PROPERTY(QVariantList trend READ trend NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString trendFirstLabel READ trendFirstLabel NOTIFY analyticsChanged FINAL)
    Q_PROPERTY(QString trendLastLabel READ trendLastLabel NOTIFY analyticsChanged FINAL)
    // Roles: key, service, incidents, mttr.
    Q_PROPERTY(tollvane::ui::RowListModel* services READ services CONSTANT FINAL)
    // Roles: key, email, risk, tone, line, bar.
    Q_PROPERTY(tollvane::ui::RowListModel* responders READ responders CONSTANT FINAL)
    Q_PROPERTY(int totalResponders READ totalResponders NOTIFY analyticsChanged FINAL)

public:
    explicit IncidentAnalyticsController(QObject* parent = nullptr);

    int days() const { return m_days; }
    void setDays(int value);
    // True only while an analytics record is held, so the view can tell nothing loaded apart from
    // a loaded record whose values are zero.
    bool hasAnalytics() const { return m_analytics.has_value(); }
    QString mtta() const;
    QString mttr() const;
    QString noiseReduced() const;
    QString ackSla() const;
    QString ackSlaTone() const;
    QVariantList severityCounts() const;
    QString totalsLine() const;
    QVariantList trend() const;
    QString trendFirstLabel() const;
    QString trendLastLabel() const;
    // Both models are members, so the returned pointers stay valid for the controller's whole
    // lifetime, which the CONSTANT properties rely on.
    ui::RowListModel* services() { return &m_serviceRows; }
    ui::RowListModel* responders() { return &m_responderRows; }
    // Without a health record this reports 0 rather than failing; with one, the record's count is
    // narrowed to int by static_cast.
    int totalResponders() const { return m_health ? static_cast<int>(m_health->totalResponders) : 0; }

signals:
    void daysChanged();
    void analyticsChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load incident analytics"); }
    QString loadErrorText(const std::exception_ptr& error) const override;
    void clear() override;

private:
    // Each record is passed as its own optional, so analytics can be present while health is
    // absent, or the other way round.
    void apply(std::optional<client::IncidentAnalytics> analytics,
               std::optional<client::ResponderHealth> health);

    // Starts at 30, one of the 7, 30 or 90 day windows named in the class comment.
    int m_days = 30;
    std::optional<client::IncidentAnalytics> m_analytics;
    std::optional<client::ResponderHealth> m_health;
    ui::RowListModel m_serviceRows;
    ui::RowListModel m_responderRows;
};

} // namespace tollvane::operations
