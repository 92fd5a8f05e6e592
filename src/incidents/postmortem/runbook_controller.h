#pragma once

#include "runbook_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents::postmortem {

// The runbook checklist of the held incident. The checked steps live only on this screen and are
// cleared, with the message, when another incident is held; a post started for one incident never
// reports on another. Posting is for a declared incident and a responder role only (the service
// would refuse a read-only role anyway; nothing is sent for one).
class RunbookController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged FINAL)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY detailChanged FINAL)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY detailChanged FINAL)
    // The incident's own runbook is a safe http(s) link.
    Q_PROPERTY(bool runbookLinkOffered READ runbookLinkOffered NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    // Roles: key (position), text, checked.
    Q_PROPERTY(tollvane::ui::RowListModel* steps READ steps CONSTANT FINAL)
    // done, percent, barTone, label: they change together with the checked steps.
    Q_PROPERTY(int done READ done NOTIFY progressChanged FINAL)
    Q_PROPERTY(int percent READ percent NOTIFY progressChanged FINAL)
    Q_PROPERTY(QString barTone READ barTone NOTIFY progressChanged FINAL)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool postOffered READ postOffered NOTIFY postChanged FINAL)
    Q_PROPERTY(bool canPost READ canPost NOTIFY postChanged FINAL)
    Q_PROPERTY(bool posting READ posting NOTIFY postingChanged FINAL)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    explicit RunbookController(QObject* parent = nullptr);
    ~RunbookController() override;

    bool hasDetail() const { return !m_key.isEmpty(); }
    QString headerTitle() const;
    QString headerSubtitle() const;
    QString runbookUrl() const;
    bool runbookLinkOffered() const;
    bool readOnly() const;
    ui::RowListModel* steps() { return &m_steps; }
    const QSet<int>& checked() const { return m_checked; }
    int done() const { return runbookDoneCount(m_checked); }
    int percent() const { return runbookPercent(done()); }
    QString barTone() const { return runbookBarTone(done()); }
    QString progressLabel() const { return runbookProgressLabel(done()); }
    bool declared() const;
    bool postOffered() const { return runbookPostOffered(declared(), readOnly()); }
    bool canPost() const { return runbookCanPost(declared(), readOnly(), done(), posting()); }
    bool posting() const { return m_runner.busy(); }
    QString successMessage() const { return m_runner.successMessage(); }
    QString errorMessage() const { return m_runner.errorMessage(); }
    core::ActionRunner* runner() { return &m_runner; }

    Q_INVOKABLE void toggle(int position);
    Q_INVOKABLE void post();
    // A console page in the console link screen, any other safe link in the system browser.
    Q_INVOKABLE void openRunbook();

signals:
    void detailChanged();
    void readOnlyChanged();
    void progressChanged();
    void postChanged();
    void postingChanged();
    void successMessageChanged();
    void errorMessageChanged();

private:
    void followRoot();
    void publishSteps();

    QPointer<core::AppContext> m_root;
    QString m_key;
    QSet<int> m_checked;
    bool m_readOnly = false;
    ui::RowListModel m_steps;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents::postmortem
