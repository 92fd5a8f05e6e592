#pragma once

#include "incident_filter_model.h"

#include <action_runner.h>
#include <incident_records.h>
#include <lifetime.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents {

// The inbox screen's state and actions. The feed, counts, filters and selection live in the
// application context; the controller holds the search text and the refresh flag, runs the
// acknowledgements on its action runner (one at a time), and derives the visible rows and the texts
// that depend on them.
class InboxController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tollvane::incidents::IncidentFilterModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int bulkEligibleCount READ bulkEligibleCount NOTIFY rowsChanged)
    Q_PROPERTY(bool showBulk READ showBulk NOTIFY rowsChanged)
    Q_PROPERTY(QString bulkText READ bulkText NOTIFY rowsChanged)
    Q_PROPERTY(bool bulkInFlight READ bulkInFlight NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY rowsChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectedKeyChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QString onCallText READ onCallText NOTIFY onCallChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The Incidents tab's layout: the window's width and the width the tab has; split from 768.
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged FINAL)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool split READ split NOTIFY layoutChanged FINAL)
    Q_PROPERTY(double masterWidth READ masterWidth NOTIFY layoutChanged FINAL)

public:
    // Works on the application context the program installed (AppContext::instance()).
    explicit InboxController(QObject* parent = nullptr);
    InboxController(core::AppContext* root, QObject* parent);

    IncidentFilterModel* rows() { return &m_rows; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    int bulkEligibleCount() const;
    bool showBulk() const;
    QString bulkText() const;
    bool bulkInFlight() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QString selectedKey() const;
    int selectedRow() const;
    bool readOnly() const;
    QString onCallText() const;
    bool refreshing() const { return m_refreshing; }
    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    bool split() const;
    // Beside the detail: the master pane's width limit for the window's tier, within the tab;
    // alone: the whole tab.
    double masterWidth() const;

    // A visible incident that the role may acknowledge and the service offers to acknowledge.
    Q_INVOKABLE bool canAcknowledge(const QString& key) const;
    Q_INVOKABLE QString titleOf(const QString& key) const;
    // The On-call tab; the Declare route of the Incidents tab (not for a read-only role).
    Q_INVOKABLE void openOnCall();
    Q_INVOKABLE void openDeclare();
    // A critical incident asks before a quick acknowledge.
    Q_INVOKABLE bool needsConfirmation(const QString& key) const;
    // Acknowledge without a note (a failure is silent), then the refresh, then the held detail
    // fetched again when it is this incident. Nothing for a read-only role, nor while another
    // acknowledgement is being sent. The task ends once the acknowledgement has been answered; the
    // refresh after it is the root's and runs even when the screen has gone.
    Q_INVOKABLE void quickAcknowledge(const QString& key);
    QCoro::Task<> quickAcknowledgeTask(QString key);
    // Counts the bulk-eligible visible rows as the confirmation opens and keeps exactly those: a
    // refresh landing before the press changes neither the number asked about nor the rows sent.
    // Returns the count.
    Q_INVOKABLE int prepareBulk();
    Q_INVOKABLE void cancelBulk();
    // The rows kept by prepareBulk() (without one, every bulk-eligible visible row) at once; one
    // refresh when all have settled. In flight until that refresh has ended; nothing while another
    // acknowledgement is being sent.
    Q_INVOKABLE void bulkAcknowledge();
    QCoro::Task<> bulkAcknowledgeTask();
    // Selects the visible row `delta` rows from the selected one (the first row when none is
    // selected or it is not visible). Returns the key selected, empty when there are no rows.
    Q_INVOKABLE QString moveSelection(int delta);
    // Pull-to-refresh and the refresh keys: the workspace refresh, flagged until it has ended
    // (successful or not). A second request while one runs is ignored.
    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshTask();
    // In the split layout: selects the first firing incident (else the first) when nothing is.
    Q_INVOKABLE void autoSelect();

signals:
    void searchTextChanged();
    void rowsChanged();
    void selectedKeyChanged();
    void selectedRowChanged();
    void readOnlyChanged();
    void onCallChanged();
    void refreshingChanged();
    void layoutChanged();

private:
    QList<client::IncidentSummary> bulkEligibleRows() const;
    std::optional<client::IncidentSummary> visibleIncident(const QString& key) const;
    // Emits rowsChanged and selectedRowChanged once the current change of the rows is complete.
    void notifyRowsChanged();
    void setRefreshing(bool refreshing);

    QPointer<core::AppContext> m_root;
    IncidentFilterModel m_rows;
    QString m_searchText;
    bool m_bulkShown = false;                                     // bulkInFlight() as last announced
    std::optional<QList<client::IncidentSummary>> m_bulkPrepared; // counted when the confirmation opened
    bool m_refreshing = false;
    bool m_rowsChangePending = false;
    double m_windowWidth = 0;
    double m_availableWidth = 0;
    core::ActionRunner m_actions;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents
