#pragma once

#include "declare_rules.h"

#include <action_runner.h>
#include <lifetime.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents::declare {

// The declare form. Each field notifies on its own; whether the form may be sent follows the
// title, the role and the runner. A read-only role sends nothing, whatever the view offers.
//
// On success the workspace is refreshed, the form is left (it is discarded) and the new incident
// becomes the held one: beside the inbox in the split layout, as the Detail route otherwise. A
// failure keeps every field and shows the service's message.
class DeclareController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString severity READ severity WRITE setSeverity NOTIFY severityChanged FINAL)
    Q_PROPERTY(QString incidentType READ incidentType WRITE setIncidentType NOTIFY incidentTypeChanged FINAL)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged FINAL)
    Q_PROPERTY(bool autoBridge READ autoBridge WRITE setAutoBridge NOTIFY autoBridgeChanged FINAL)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString service READ service WRITE setService NOTIFY serviceChanged FINAL)
    Q_PROPERTY(QString environment READ environment WRITE setEnvironment NOTIFY environmentChanged FINAL)
    Q_PROPERTY(QString commander READ commander WRITE setCommander NOTIFY commanderChanged FINAL)
    Q_PROPERTY(
        QString conferenceUrl READ conferenceUrl WRITE setConferenceUrl NOTIFY conferenceUrlChanged FINAL)
    // The Incidents tab shows the inbox beside the detail: the new incident is shown there.
    Q_PROPERTY(bool splitPane READ splitPane WRITE setSplitPane NOTIFY splitPaneChanged FINAL)

    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

    // Each: {value, label, tone}.
    Q_PROPERTY(QVariantList severityChoices READ severityChoiceList CONSTANT FINAL)
    Q_PROPERTY(QVariantList incidentTypeChoices READ incidentTypeChoiceList CONSTANT FINAL)
    Q_PROPERTY(QVariantList modeChoices READ modeChoiceList CONSTANT FINAL)

public:
    // Follows AppContext::instance().
    explicit DeclareController(QObject* parent = nullptr);
    ~DeclareController() override;

    const DeclareForm& form() const { return m_form; }
    QString title() const { return m_form.title; }
    void setTitle(const QString& value);
    QString severity() const { return m_form.severity; }
    void setSeverity(const QString& value);
    QString incidentType() const { return m_form.incidentType; }
    void setIncidentType(const QString& value);
    QString mode() const { return m_form.mode; }
    void setMode(const QString& value);
    bool autoBridge() const { return m_form.autoBridge; }
    void setAutoBridge(bool value);
    QString summary() const { return m_form.summary; }
    void setSummary(const QString& value);
    QString service() const { return m_form.service; }
    void setService(const QString& value);
    QString environment() const { return m_form.environment; }
    void setEnvironment(const QString& value);
    QString commander() const { return m_form.commander; }
    void setCommander(const QString& value);
    QString conferenceUrl() const { return m_form.conferenceUrl; }
    void setConferenceUrl(const QString& value);
    bool splitPane() const { return m_splitPane; }
    void setSplitPane(bool value);

    bool readOnly() const;
    bool canSubmit() const { return m_canSubmit; }
    bool busy() const { return m_runner.busy(); }
    QString errorMessage() const { return m_runner.errorMessage(); }
    core::ActionRunner* runner() { return &m_runner; }

    QVariantList severityChoiceList() const;
    QVariantList incidentTypeChoiceList() const;
    QVariantList modeChoiceList() const;

    // Sends the form (nothing for a read-only role, a blank title or while a submission runs).
    Q_INVOKABLE void submit();
    Q_INVOKABLE void toggleAutoBridge() { setAutoBridge(!m_form.autoBridge); }

signals:
    void titleChanged();
    void severityChanged();
    void incidentTypeChanged();
    void modeChanged();
    void autoBridgeChanged();
    void summaryChanged();
    void serviceChanged();
    void environmentChanged();
    void commanderChanged();
    void conferenceUrlChanged();
    void splitPaneChanged();
    void readOnlyChanged();
    void canSubmitChanged();
    void busyChanged();
    void errorMessageChanged();
    // The service accepted the form; the key of the new incident ("declared:{id}").
    void declared(const QString& key);

private:
    void setText(QString& member, const QString& value, void (DeclareController::*changed)());
    void updateCanSubmit();

    QPointer<core::AppContext> m_root;
    DeclareForm m_form;
    bool m_splitPane = false;
    bool m_readOnly = false;
    bool m_canSubmit = false;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents::declare
