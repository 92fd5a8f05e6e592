#pragma once

class QQmlEngine;

namespace tollvane::core {
class NavigationModel;
}

namespace tollvane::ui {

// Makes Inter the application font. `Essential` loads only the regular weight (enough for the first
// frame); `Remaining` loads the other weights; `All` does both at once.
enum class FontSet { Essential, Remaining, All };
void installFonts(FontSet set = FontSet::All);

// Prepares a QML engine for the program's views: the module import path, the icon provider and a
// network access manager that refuses every request, so views reach nothing outside the program.
void prepareEngine(QQmlEngine& engine);

// Lets the engine drop the loaded type data of screens that were left: `delayMs` after the last
// change of a tab's stack, the component cache is trimmed (types still in use stay). Reopening a
// screen loads its type again from the compiled cache. Without it every screen ever opened keeps
// its types for the rest of the run.
inline constexpr int kComponentTrimDelayMs = 2000;
void trimComponentsAfterNavigation(QQmlEngine& engine, core::NavigationModel& navigation,
                                   int delayMs = kComponentTrimDelayMs);

} // namespace tollvane::ui
