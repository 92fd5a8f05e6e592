// The Run value that starts the program at sign-in, written, read and removed in a private
// registry root.
#include "check.h"
#include "registry_root.h"
#include "win32_login_item.h"

using namespace tollvane::host::win32;

TEST_CASE(runEntryIsWrittenReadAndRemoved) {
    const testing::RegistryRoot root;
    REQUIRE(root.key() != nullptr);
    CHECK(!readRunEntry(root.key()).has_value());
    // Removing what is not there is no failure.
    CHECK(removeRunEntry(root.key()));

    const std::wstring program = L"C:\\Users\\Zoë Test\\AppData\\Local\\Programs\\Tollvane\\tollvane.exe";
    REQUIRE(writeRunEntry(program, root.key()));
    CHECK(readRunEntry(root.key()) == std::optional<std::wstring>(L"\"" + program + L"\""));

    CHECK(removeRunEntry(root.key()));
    CHECK(!readRunEntry(root.key()).has_value());
}

TEST_CASE(aRunValueOfAnotherTypeIsNotOurs) {
    const testing::RegistryRoot root;
    REQUIRE(root.setDword(RUN_KEY, RUN_VALUE, 1));
    CHECK(!readRunEntry(root.key()).has_value());
}

TEST_MAIN
