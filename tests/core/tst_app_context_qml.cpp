// The application context as QML sees it: the AppContext singleton of Tollvane.Core.

#include <test_main.h>

#include "app_context.h"
#include "key_value_store.h"
#include "secure_store.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links in the statically built QML plugin so that "import Tollvane.Core" in the probe resolves
// without a plugin search on disk.
Q_IMPORT_QML_PLUGIN(Tollvane_CorePlugin)

using namespace tollvane::core;

namespace {

// The probe reads one property from each of several parts of the context and has a function that
// writes the feed's filter, so a single component tests both reading from and writing through the
// singleton.
const QByteArray kProbe = "import QtQml\n"
                          "import Tollvane.Core\n"
                          "QtObject {\n"
                          "    property string view: AppContext.gates.view\n"
                          "    property int rows: AppContext.feed.incidents.count\n"
                          "    property string header: AppContext.session.selectedOrgName\n"
                          "    property bool shellHeader: AppContext.navigation.appShellHeaderVisible\n"
                          "    property string badge: AppContext.badges.you\n"
                          "    function filterAll() { AppContext.feed.statusFilter = \"all\" }\n"
                          "}\n";

} // namespace

class TestAppContextQml : public QObject {
    Q_OBJECT

private slots:
    void exposesTheRoot() {
        MemorySecureStore secure;
        MemoryKeyValueStore keyValue;
        AppContextOptions options;
        options.apiBaseUrl = QStringLiteral("http://127.0.0.1:9");
        options.secureStore = &secure;
        options.keyValueStore = &keyValue;
        AppContext root(options);
        // The QML singleton reads this registered instance. The root lives on the stack, so it
        // must be cleared again before the method returns.
        AppContext::setInstance(&root);

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The URL only names the in-memory source for error messages; nothing is loaded from that
        // path.
        component.setData(kProbe, QUrl(QStringLiteral("qrc:/probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("view").toString(), QStringLiteral("restoring"));
        QCOMPARE(probe->property("rows").toInt(), 0);
        QCOMPARE(probe->property("header").toString(), QStringLiteral("Select workspace"));
        QVERIFY(probe->property("shellHeader").toBool());
        QCOMPARE(probe->property("badge").toString(), QStringLiteral(" ")); // paging not ready yet
        QVariant ignored;
        // QML functions return QVariant, so the return argument must have that type; invokeMethod
        // returns false if "filterAll" cannot be found.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "filterAll", Q_RETURN_ARG(QVariant, ignored)));
        // Reading through root shows the QML assignment reached the same C++ feed object that was
        // registered.
        QCOMPARE(root.feed()->statusFilter(), QStringLiteral("all"));
        AppContext::setInstance(nullptr);
    }

    void refusesWithoutTheRoot() {
        // Cleared first so that no instance left from an earlier test can satisfy the singleton.
        AppContext::setInstance(nullptr);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kProbe, QUrl(QStringLiteral("qrc:/probe.qml")));
        // The expected warning is swallowed, and the test fails if it is never emitted.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(".*useAppContext must be used within AppProvider.*"));
        std::unique_ptr<QObject> probe(component.create());
        // Either outcome counts as refusal: creation fails, or the object exists but its bindings
        // produced no view.
        QVERIFY2(!probe || probe->property("view").toString().isEmpty(),
                 qPrintable(probe->property("view").toString()));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestAppContextQml)
#include "tst_app_context_qml.moc"
