// Browser pages of the sandbox: the identity provider's sign-in page (which redirects back
// to the app with a ticket) and short links.
#include "router.h"

namespace vsandbox {

namespace {

Reply html(int status, const std::string& title, const std::string& text, const std::string& link = {}) {
    Reply r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.text = "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
             "</title></head><body style=\"font-family:sans-serif;margin:3em\"><h1>" + title + "</h1><p>" +
             text + "</p>" + (link.empty() ? std::string() : "<p><a href=\"" + link + "\">Continue</a></p>") +
             "</body></html>";
    return r;
}

Reply ssoAuthorize(Ctx& c) {
    const std::string id = c.queryValue("request").value_or("");
    SsoStart* start = nullptr;
    for (auto& s : c.st.ssoStarts) {
        if (!id.empty() && s.requestId == id) {
            start = &s;
        }
    }
    if (start == nullptr || start->used || start->createdAt + 10 * kMinute < c.now) {
        return html(400, "Sign-in expired", "This single sign-on request is unknown or has expired.");
    }
    if (start->ticket.empty()) {
        start->ticket = randomToken(32); // 43 characters of [A-Za-z0-9_-]
    }
    const std::string target = start->redirectUri + "?sso_ticket=" + percentEncode(start->ticket) +
                               "&state=" + percentEncode(start->state);
    c.log("SSO sign-in of " + start->email + " approved by the sandbox identity provider");
    // The link is only built from values the sandbox itself validated at the start.
    Reply r = html(302, "Signed in", "Signed in as " + start->email + ". Returning to Tollvane…", target);
    r.location = target;
    return r;
}

Reply shortLinkRedirect(Ctx& c) {
    const auto it = c.st.shortLinks.find(c.param("code"));
    if (it == c.st.shortLinks.end()) {
        return html(404, "Link not found", "This short link does not exist.");
    }
    Reply r = html(302, "Redirecting", "Opening the console page.", c.baseUrl + it->second);
    r.location = c.baseUrl + it->second;
    return r;
}

} // namespace

void addWebRoutes(Router& r) {
    r.add("GET", "/sso/authorize", Access::Public, false, ssoAuthorize);
    r.add("GET", "/s/{code}", Access::Public, false, shortLinkRedirect);
}

} // namespace vsandbox
