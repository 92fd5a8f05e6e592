#include "sign_in_links.h"

#include <deep_links.h>
#include <vesperline_deep_link.h>

namespace tollvane::auth {

bool isSignInLink(const QString& link) {
    const auto parsed = core::parseVesperlineDeepLink(link);
    return parsed && (std::holds_alternative<core::SsoTicketDeepLink>(*parsed) ||
                      std::holds_alternative<core::AuthCodeDeepLink>(*parsed));
}

SignInLinks& SignInLinks::instance() {
    static SignInLinks links;
    return links;
}

void SignInLinks::attach(core::DeepLinks& links) {
    const QString current = links.currentLink();
    if (isSignInLink(current))
        m_initial = current;
    connect(&links, &core::DeepLinks::linkReceived, this, &SignInLinks::deliver);
}

void SignInLinks::deliver(const QString& link) {
    if (isSignInLink(link))
        emit linkArrived(link);
}

QString SignInLinks::takeInitialLink() {
    return std::exchange(m_initial, QString());
}

} // namespace tollvane::auth
