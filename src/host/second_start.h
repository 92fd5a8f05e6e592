#pragma once

#include "deep_links.h"
#include "single_instance.h"

#include <QWindow>

namespace tollvane::host {

// Un-minimises the window and gives it the keyboard focus; its size, position and content stay.
void restoreAndFocus(QWindow* window);

// What the primary does with a later start: its arguments go to the deep links (a link becomes a
// link event), then the main window is restored and focused.
void connectSecondStarts(SingleInstance& instance, core::DeepLinks& links, QWindow* mainWindow);

} // namespace tollvane::host
