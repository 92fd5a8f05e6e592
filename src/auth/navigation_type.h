#pragma once

#include "auth_services.h"

#include <application_root.h>
#include <navigation_model.h>

#include <QObject>
#include <QtQml/qqml.h>

namespace tollvane::auth {

// Makes the navigation model a known type for the shell's views and for qmllint.
struct NavigationModelForeign {
    Q_GADGET
    QML_FOREIGN(tollvane::core::NavigationModel)
    QML_NAMED_ELEMENT(NavigationModel)
    QML_UNCREATABLE("AppContext owns the navigation")
};

// ShellNavigation.model, typed: the shell's views reach the navigation through it.
class ShellNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tollvane::core::NavigationModel* model READ model CONSTANT)
public:
    using QObject::QObject;
    core::NavigationModel* model() const { return authRoot() ? authRoot()->navigation() : nullptr; }
};

} // namespace tollvane::auth
