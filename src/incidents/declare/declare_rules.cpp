/*
 * Holds the declare form's fixed choice lists, the check for whether the form may be sent, and the
 * conversion of the form into the service request. Each choice list is a function-local static,
 * built on the first call and returned by reference. isChoice searches such a list by value.
 */
#include "declare_rules.h"

#include <optional>

namespace tollvane::incidents::declare {

namespace {

// Trims the text and turns a blank result into nullopt, so a field of only whitespace is left out
// of the request instead of being sent empty.
std::optional<QString> optionalText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

const QList<Choice>& severityChoices() {
    static const QList<Choice> choices{
        {QStringLiteral("P1"), QStringLiteral("P1 · Critical"), QStringLiteral("danger")},
        {QStringLiteral("P2"), QStringLiteral("P2 · High"), QStringLiteral("warning")},
        {QStringLiteral("P3"), QStringLiteral("P3 · Medium"), QStringLiteral("primary")},
        {QStringLiteral("P4"), QStringLiteral("P4 · Low"), QStringLiteral("muted")},
    };
    return choices;
}

const QList<Choice>& incidentTypeChoices() {
    static const QList<Choice> choices{
        {QStringLiteral("infrastructure"), QStringLiteral("Infra"), {}},
        {QStringLiteral("customer_impact"), QStringLiteral("Customer"), {}},
        {QStringLiteral("security"), QStringLiteral("Security"), {}},
        {QStringLiteral("data"), QStringLiteral("Data"), {}},
        {QStringLiteral("availability"), QStringLiteral("Availability"), {}},
    };
    return choices;
}

const QList<Choice>& modeChoices() {
    static const QList<Choice> choices{
        {QStringLiteral("standard"), QStringLiteral("Standard"), {}},
        {QStringLiteral("drill"), QStringLiteral("Drill"), {}},
        {QStringLiteral("retrospective"), QStringLiteral("Retro"), {}},
        {QStringLiteral("private"), QStringLiteral("Private"), {}},
    };
    return choices;
}

bool isChoice(const QList<Choice>& choices, const QString& value) {
    for (const auto& choice : choices)
        if (choice.value == value)
            return true;
    return false;
}

bool canSubmitDeclare(const DeclareForm& form, bool readOnly, bool busy) {
    // A title of only spaces counts as blank. No other field blocks sending.
    return !readOnly && !busy && !form.title.trimmed().isEmpty();
}

client::DeclareIncidentInput declareInputOf(const DeclareForm& form) {
    client::DeclareIncidentInput input;
    input.title = form.title.trimmed();
    // Severity, type and mode are copied unchecked, since their setters accept only listed values.
    input.severity = form.severity;
    input.incidentType = form.incidentType;
    input.incidentMode = form.mode;
    input.autoBridge = form.autoBridge;
    input.summary = optionalText(form.summary);
    input.service = optionalText(form.service);
    input.environment = optionalText(form.environment);
    // The commander is trimmed and then lower-cased, so " OnCall " becomes "oncall". A blank
    // commander stays unset.
    if (auto commander = optionalText(form.commander))
        input.commander = commander->toLower();
    input.conferenceUrl = optionalText(form.conferenceUrl);
    return input;
}

} // namespace tollvane::incidents::declare
