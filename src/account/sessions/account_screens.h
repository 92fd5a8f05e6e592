#pragma once

#include "screen_load.h"
#include "sessions_rules.h"

#include <row_list_model.h>

#include <QVariantMap>

namespace tollvane::account::sessions {

// Every workspace of the account. Choosing one goes through the application's workspace
// selection, so the header, the feed, the offline copy and every request follow it together; a
// workspace the signed-in memberships do not hold is not selected (the requests would otherwise go
// to a workspace the header does not show).
class PortfolioController : public tollvane::account::sessions::ScreenLoad {
    Q_OBJECT
    QML_ELEMENT
    // Roles: itemId (workspace id), name, role, selected.
    Q_PROPERTY(tollvane::ui::RowListModel* workspaces READ workspaces CONSTANT FINAL)
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY countLabelChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    explicit PortfolioController(QObject* parent = nullptr);
    PortfolioController(core::AppContext* root, QObject* parent);
    ~PortfolioController() override;

    ui::RowListModel* workspaces() { return &m_workspaces; }
    QString countLabel() const { return QStringLiteral("Workspaces (%1)").arg(m_entries.size()); }
    QString errorMessage() const { return m_error; }

    // Selects the workspace through the application and returns to the previous screen; false
    // (with the reason in the banner) when it is not among the memberships.
    Q_INVOKABLE bool choose(const QString& orgId);

signals:
    void countLabelChanged();
    void errorMessageChanged();

protected:
    QCoro::Task<> fetch(quint64 sequence) override;
    void clearForScope() override;

private:
    void setEntries(const QList<client::PortfolioWorkspace>& entries);
    void setError(const QString& text);

    QList<client::PortfolioWorkspace> m_entries;
    QString m_error;
    ui::RowListModel m_workspaces;
};

// The two-step verification status of the account.
class PasskeysController : public tollvane::account::sessions::ScreenLoad {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString headline READ headline NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString tone READ tone NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString detail READ detail NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString requiredBy READ requiredBy NOTIFY statusChanged FINAL)

public:
    explicit PasskeysController(QObject* parent = nullptr);
    PasskeysController(core::AppContext* root, QObject* parent);
    ~PasskeysController() override;

    bool hasStatus() const { return m_summary.has_value(); }
    QString headline() const { return m_summary ? m_summary->headline : QString(); }
    QString tone() const { return m_summary ? m_summary->tone : QString(); }
    QString detail() const { return m_summary ? m_summary->detail : QString(); }
    QString requiredBy() const { return m_summary ? m_summary->requiredBy : QString(); }

    Q_INVOKABLE bool openSecurity();
    Q_INVOKABLE bool openSessions();

signals:
    void statusChanged();

protected:
    QCoro::Task<> fetch(quint64 sequence) override;
    void clearForScope() override;

private:
    void setSummary(const std::optional<MfaSummary>& summary);
    std::optional<MfaSummary> m_summary;
};

// The selected workspace's plan and the way to the console's billing pages.
class BillingController : public tollvane::account::sessions::ScreenLoad {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString planName READ planName NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString note READ note NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY viewChanged FINAL)

public:
    explicit BillingController(QObject* parent = nullptr);
    BillingController(core::AppContext* root, QObject* parent);
    ~BillingController() override;

    const BillingView& view() const { return m_view; }
    QString planName() const { return m_view.planName; }
    QString note() const { return m_view.note; }
    QString buttonLabel() const { return m_view.buttonLabel; }
    bool canOpen() const { return m_view.canOpen; }

    // The console link screen at the billing or plan page.
    Q_INVOKABLE bool openPortal();

signals:
    void viewChanged();

protected:
    QCoro::Task<> fetch(quint64 sequence) override;
    void clearForScope() override;

private:
    void recompute();
    std::optional<QString> m_plan;
    BillingView m_view;
};

} // namespace tollvane::account::sessions
