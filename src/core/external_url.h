#pragma once

#include <QUrl>
#include <functional>

namespace tollvane::core {

// Only these schemes ever leave the program for the system's default handler.
bool isAllowedExternalScheme(const QUrl& url);

// Opens an http, https, mailto or tel URL with the system's default handler (browser, mail
// program, telephony handler). Anything else is refused and reported as false.
bool openExternalUrl(const QUrl& url);

// The system handler behind openExternalUrl; replaced by tests so nothing is really opened.
using SystemUrlOpener = std::function<bool(const QUrl&)>;
void setSystemUrlOpener(SystemUrlOpener opener);

} // namespace tollvane::core
