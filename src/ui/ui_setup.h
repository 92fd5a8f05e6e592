#pragma once

class QQmlEngine;

namespace tollvane::ui {

// Makes Inter the application font. `Essential` loads only the regular weight (enough for the first
// frame); `Remaining` loads the other weights; `All` does both at once.
enum class FontSet { Essential, Remaining, All };
void installFonts(FontSet set = FontSet::All);

// Prepares a QML engine for the program's views: the module import path, the icon provider and a
// network access manager that refuses every request, so views reach nothing outside the program.
void prepareEngine(QQmlEngine& engine);

} // namespace tollvane::ui
