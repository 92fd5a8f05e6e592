#pragma once

// The test programs: one executable per area of tests/ holds every test class of that area, and
// CTest runs each class on its own, by its name (the file it is in, without the extension), in a
// process of its own: `tests_core tst_navigation -v2`. Each test file registers its class with one
// of the macros below in place of Qt Test's QTEST_MAIN family; the process is set up as those
// would set it up (the same application class, the test's name as the application name).

#include <QObject>

namespace tollvane::testing {

// The application object a test class runs under (QTEST_MAIN, QTEST_GUILESS_MAIN, QTEST_APPLESS_MAIN).
enum class TestApplication { Gui, Core, None };

using TestFactory = QObject* (*)();

// Registers a test class under the base name of `sourceFile`; returns true (for a static's value).
bool registerTest(const char* sourceFile, TestApplication application, TestFactory make);

} // namespace tollvane::testing

#define TOLLVANE_TEST_REGISTER_(Class, Application)                                                          \
    namespace {                                                                                              \
    [[maybe_unused]] const bool tollvaneTestRegistered_##Class =                                             \
        ::tollvane::testing::registerTest(__FILE__, ::tollvane::testing::TestApplication::Application,       \
                                          []() -> QObject* { return new Class; });                           \
    }

#define TOLLVANE_TEST_MAIN(Class) TOLLVANE_TEST_REGISTER_(Class, Gui)
#define TOLLVANE_TEST_GUILESS_MAIN(Class) TOLLVANE_TEST_REGISTER_(Class, Core)
#define TOLLVANE_TEST_APPLESS_MAIN(Class) TOLLVANE_TEST_REGISTER_(Class, None)
