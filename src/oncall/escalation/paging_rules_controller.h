#pragma once

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <on_call_records.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::oncall {

// The paging-rules screen: the signed-in user's contact methods (changed on the service at once)
// and the personal high- and low-urgency notification steps (edited locally, then saved).
//
// The steps are a draft. A reload (Retry, pull-to-refresh) that brings the steps the draft was
// taken from leaves the draft alone; one that brings other steps keeps it and raises
// `serviceChanged`, and discardDraft() takes them. A save, a change of workspace and discardDraft()
// end the draft. Every action runs on one action runner; its message shows in the "Paging profile"
// callout.
class PagingRulesController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Roles: methodId, heading ("{KIND} · {label}"), address.
    Q_PROPERTY(tollvane::ui::RowListModel* contactMethods READ contactMethods CONSTANT FINAL)
    // Roles: ruleId, when, channel.
    Q_PROPERTY(tollvane::ui::RowListModel* highRules READ highRules CONSTANT FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* lowRules READ lowRules CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)
    Q_PROPERTY(bool dirty READ dirty NOTIFY draftStateChanged FINAL)
    Q_PROPERTY(bool serviceChanged READ serviceChanged NOTIFY draftStateChanged FINAL)

    // The add-contact form: [{kind, label, selected}] chips, the address placeholder of the kind.
    Q_PROPERTY(QString contactKind READ contactKind WRITE setContactKind NOTIFY contactKindChanged FINAL)
    Q_PROPERTY(QVariantList contactKinds READ contactKinds NOTIFY contactKindChanged FINAL)
    Q_PROPERTY(QString addressPlaceholder READ addressPlaceholder NOTIFY contactKindChanged FINAL)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged FINAL)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged FINAL)

    // The add-step form.
    Q_PROPERTY(QString stepUrgency READ stepUrgency WRITE setStepUrgency NOTIFY stepChanged FINAL)
    Q_PROPERTY(int stepDelay READ stepDelay WRITE setStepDelay NOTIFY stepChanged FINAL)
    Q_PROPERTY(QString stepChannel READ stepChannel WRITE setStepChannel NOTIFY stepChanged FINAL)
    // [{minutes, label, selected}] and [{kind, label, selected}].
    Q_PROPERTY(QVariantList delayChips READ delayChips NOTIFY stepChanged FINAL)
    Q_PROPERTY(QVariantList channelChips READ channelChips NOTIFY stepChanged FINAL)

    // The "Paging profile" callout: tone "success" or "danger"; empty message: nothing to show.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
    Q_PROPERTY(QString messageTone READ messageTone NOTIFY messageChanged FINAL)
    Q_PROPERTY(QString busyAction READ busyAction NOTIFY busyActionChanged FINAL)

public:
    explicit PagingRulesController(QObject* parent = nullptr);
    ~PagingRulesController() override;

    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    ui::RowListModel* contactMethods() { return &m_methodsModel; }
    ui::RowListModel* highRules() { return &m_highModel; }
    ui::RowListModel* lowRules() { return &m_lowModel; }
    const QList<client::NotificationRule>& ruleList() const { return m_rules; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString loadError() const { return m_loadError; }
    bool dirty() const;
    bool serviceChanged() const { return m_serviceChanged; }

    QString contactKind() const { return m_kind; }
    void setContactKind(const QString& kind);
    QVariantList contactKinds() const;
    QString addressPlaceholder() const;
    QString address() const { return m_address; }
    void setAddress(const QString& value);
    QString label() const { return m_label; }
    void setLabel(const QString& value);

    QString stepUrgency() const { return m_stepUrgency; }
    void setStepUrgency(const QString& value);
    int stepDelay() const { return m_stepDelay; }
    void setStepDelay(int value);
    QString stepChannel() const { return m_stepChannel; }
    void setStepChannel(const QString& value);
    QVariantList delayChips() const;
    QVariantList channelChips() const;

    QString message() const;
    QString messageTone() const;
    QString busyAction() const { return m_runner.busyKey(); }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void addContactMethod();
    Q_INVOKABLE void removeContactMethod(const QString& methodId);
    Q_INVOKABLE void addStep();
    Q_INVOKABLE void removeStep(const QString& ruleId);
    Q_INVOKABLE void saveRules();
    Q_INVOKABLE void discardDraft();

signals:
    void loadingChanged();
    void refreshingChanged();
    void loadErrorChanged();
    void draftStateChanged();
    void contactKindChanged();
    void addressChanged();
    void labelChanged();
    void stepChanged();
    void messageChanged();
    void busyActionChanged();

private:
    QCoro::Task<> load(bool pulled);
    void followWorkspace();
    void takeRules(const QList<client::NotificationRule>& rules);
    void setRules(QList<client::NotificationRule> rules);
    void publishMethods();
    void setServiceChanged(bool changed);
    void setLoadError(const QString& error);

    QPointer<core::AppContext> m_root;
    std::function<qint64()> m_clock;
    quint64 m_scope = 0;
    quint64 m_sequence = 0;
    bool m_loading = true;
    bool m_refreshing = false;
    QString m_loadError;

    QList<client::ContactMethod> m_methods;
    QList<client::NotificationRule> m_loadedRules;
    QList<client::NotificationRule> m_rules;
    QList<client::NotificationRule> m_pendingRules; // the service's latest, while a draft is kept
    bool m_serviceChanged = false;

    QString m_kind = QStringLiteral("sms");
    QString m_address;
    QString m_label;
    QString m_stepUrgency = QStringLiteral("high");
    int m_stepDelay = 2;
    QString m_stepChannel = QStringLiteral("sms");

    ui::RowListModel m_methodsModel;
    ui::RowListModel m_highModel;
    ui::RowListModel m_lowModel;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::oncall
