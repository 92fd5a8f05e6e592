#pragma once

class QQmlEngine;

namespace tollvane::ui {

// Loads the bundled fonts and makes Inter the application font. Call once after the application object.
void installFonts();

// Prepares a QML engine for the program's views: the module import path, the icon provider and a
// network access manager that refuses every request, so views reach nothing outside the program.
void prepareEngine(QQmlEngine& engine);

} // namespace tollvane::ui
