// The toast's XML and activation arguments: incident text escaped, buttons with their keys, the
// critical form, and arguments that read back exactly.
#include "check.h"
#include "registry_root.h"
#include "win32_toast.h"

using namespace tollvane::host::win32;

TEST_CASE(toastXmlEscapesTextAndCarriesTheButtons) {
    ToastContent content;
    // Markup characters, a quote and '&' in the title must each come out as an entity; no raw
    // "<b>" may remain.
    content.title = L"Critical · <b>Checkout</b> & \"payments\"";
    content.body = L"checkout · production";
    content.tag = L"vesperline://incidents/alert/al 1&x";
    content.buttons = {{L"acknowledge", L"Acknowledge"}, {L"snooze_60", L"Snooze 1 h"}};
    const std::wstring xml = toastXml(content);
    CHECK(xml.find(L"<text>Critical · &lt;b&gt;Checkout&lt;/b&gt; &amp; &quot;payments&quot;</text>") !=
          std::wstring::npos);
    CHECK(xml.find(L"<b>") == std::wstring::npos);
    // The arguments attribute joins key and tag with '&', which must be written as "&amp;" inside
    // the XML.
    CHECK(xml.find(L"<action content=\"Acknowledge\" arguments=\"action=acknowledge&amp;tag=") !=
          std::wstring::npos);
    CHECK(xml.find(L"<action content=\"Snooze 1 h\"") != std::wstring::npos);
    // Without `critical` no scenario attribute is written at all.
    CHECK(xml.find(L"scenario=") == std::wstring::npos);

    content.critical = true;
    content.buttons.clear(); // a read-only role: no buttons, but a critical toast can still be dismissed
    const std::wstring critical = toastXml(content);
    CHECK(critical.find(L"scenario=\"reminder\"") != std::wstring::npos);
    CHECK(critical.find(L"activationType=\"system\"") != std::wstring::npos);
    CHECK(critical.find(L"acknowledge") == std::wstring::npos);
}

TEST_CASE(argumentsReadBackExactly) {
    for (const std::wstring& tag :
         {std::wstring(L"vesperline://incidents/alert/al_1"), std::wstring(L"a&tag=b%20c d"),
          std::wstring(L"tollvane:inbox"), std::wstring(L"Zoë ✓")}) {
        check::Row row("tag");
        std::wstring key;
        std::wstring back;
        REQUIRE(parseToastArguments(toastArguments(L"snooze_60", tag), key, back));
        CHECK(key == L"snooze_60");
        CHECK(back == tag);
    }
    std::wstring key;
    std::wstring tag;
    // An empty key still parses.
    CHECK(parseToastArguments(toastArguments(L"", L"x"), key, tag));
    CHECK(key.empty());
    // Text without the key and tag fields, or with a broken percent escape such as "%zz", is
    // refused.
    CHECK(!parseToastArguments(L"dismiss", key, tag));
    CHECK(!parseToastArguments(L"action=%zz&tag=x", key, tag));
}

TEST_CASE(appIdIsRegisteredUnderTheUsersClasses) {
    const testing::RegistryRoot root;
    // The private root stands in for the user's hive, so the test writes nothing real.
    REQUIRE(registerToastAppId(L"app.tollvane.oncall", L"Tollvane", L"C:\\Tollvane\\icon.png", root.key()));
    wchar_t value[64] = {};
    // The size is in bytes, as RegGetValueW expects.
    DWORD size = sizeof(value);
    REQUIRE(RegGetValueW(root.key(), L"Software\\Classes\\AppUserModelId\\app.tollvane.oncall",
                         L"DisplayName", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS);
    CHECK(std::wstring(value) == L"Tollvane");
}

TEST_MAIN
