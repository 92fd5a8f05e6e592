#pragma once

// The declare form's rules: its fields with their initial values, the choices of its chips, when it
// may be sent and the body it sends. Plain inputs, so each rule is checked without a root.

#include <incident_records.h>

#include <QList>
#include <QString>

namespace tollvane::incidents::declare {

struct DeclareForm {
    QString title;
    QString severity = QStringLiteral("P2");
    QString incidentType = QStringLiteral("infrastructure");
    QString mode = QStringLiteral("standard");
    bool autoBridge = false;
    QString summary;
    QString service;
    QString environment = QStringLiteral("production");
    QString commander;
    QString conferenceUrl;
};

struct Choice {
    QString value;
    QString label;
    QString tone; // the colour of a selected severity chip: danger, warning, primary, muted
};

const QList<Choice>& severityChoices();
const QList<Choice>& incidentTypeChoices();
const QList<Choice>& modeChoices();
bool isChoice(const QList<Choice>& choices, const QString& value);

// The form may be sent: a responder role, a title that is not blank, no submission running.
bool canSubmitDeclare(const DeclareForm& form, bool readOnly, bool busy);

// The request body: trimmed texts, empty optional fields left out, the commander in lower case,
// autoBridge only when on.
client::DeclareIncidentInput declareInputOf(const DeclareForm& form);

inline constexpr char DECLARE_FAILED[] = "Could not declare incident.";

} // namespace tollvane::incidents::declare
