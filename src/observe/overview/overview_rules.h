#pragma once

#include <QString>
#include <QStringList>

// Rules of the Observe overview: the feature icons and the scope line of the request snapshot.
namespace tollvane::observe::overview {

// The bundled icon that stands for a feature key; empty for an unknown key.
QString obsFeatureIconSource(const QString& key);
// Every key of the feature icon set.
const QStringList& featureIconKeys();

// The snapshot's scope: "Workspace · all services", or "Incident · {service} · {env}" (parts that
// are empty are left out).
QString snapshotScopeLine(bool incidentScoped, const QString& service, const QString& env);

} // namespace tollvane::observe::overview
