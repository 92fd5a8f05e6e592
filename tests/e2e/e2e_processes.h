/*
 * A test creates these in order: Sandbox for a base URL, then a Profile whose environment points
 * the app at that URL and isolates its folders, then App, which starts the program. App must
 * connect() before request, find, set, click or key can do anything. Every call is synchronous and
 * polls with short waits under a deadline. Failure shows as false, an empty string or an empty
 * object, never as an exception.
 */
#pragma once

// The real programs of an end-to-end run: the sandbox service on a free port, and tollvane started
// offscreen with a profile of its own, driven through its automation socket. Every process is
// killed when its object goes, on every path out of a test.

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace e2e {

// Listening on port 0 makes the system pick an unused port, and its number is read back. The
// listener closes on return, so another process can take the port before the sandbox binds it.
// Sandbox retries for that reason. Returns 0 if listening fails.
inline int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Asks the process to terminate and waits up to 3 s. Only if it is still running does it kill it
// and wait again.
inline void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// vesperline-sandbox on a free port.
class Sandbox {
public:
    // Makes up to three attempts, each on a fresh port. An attempt succeeds once "listening on"
    // appears on standard output within 10 s. Output is accumulated because the phrase can arrive
    // split across reads. The loop also ends if the sandbox exits. If every attempt fails, baseUrl
    // stays empty.
    Sandbox() {
        for (int attempt = 0; attempt < 3 && m_baseUrl.isEmpty(); ++attempt) {
            const int port = freePort();
            m_process.setProgram(QStringLiteral(E2E_SANDBOX_PATH));
            m_process.setArguments({QStringLiteral("--port"), QString::number(port)});
            m_process.setProcessChannelMode(QProcess::SeparateChannels);
            m_process.setStandardErrorFile(QProcess::nullDevice()); // its request log
            m_process.start();
            QDeadlineTimer deadline(10000);
            while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
                m_output += m_process.readAllStandardOutput();
                if (m_output.contains("listening on")) {
                    m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
                    break;
                }
                m_process.waitForReadyRead(100);
            }
            if (m_baseUrl.isEmpty())
                stop(m_process); // the port was taken in between: try another
        }
    }
    ~Sandbox() { stop(m_process); }

    QString baseUrl() const { return m_baseUrl; }
    // True only after startup succeeded and while the process still runs, so a sandbox that exits
    // later is detected.
    bool running() const { return !m_baseUrl.isEmpty() && m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_baseUrl;
};

// A profile: home, configuration, data, cache and runtime folders, plus a stand-in xdg-open that
// writes each URL it is given to a file instead of opening a browser.
class Profile {
public:
    // The temporary root and everything under it are deleted with the Profile. The runtime folder
    // is set to owner-only access, as the XDG runtime directory convention requires.
    Profile() {
        for (const char* folder : {"home", "config", "data", "cache", "runtime", "bin"})
            QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile opener(path("bin") + QStringLiteral("/xdg-open"));
        if (opener.open(QIODevice::WriteOnly)) {
            // The script appends its first argument and a newline to the file named by the
            // variable that environment() sets to openedFile().
            opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$TOLLVANE_E2E_OPENED\"\n");
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString path(const char* folder) const { return m_root.filePath(QString::fromLatin1(folder)); }
    // A further variable for the program (a development setting).
    void setVariable(const QString& name, const QString& value) { m_variables.insert(name, value); }
    QString automationSocket() const { return path("runtime") + QStringLiteral("/automation"); }
    QString openedFile() const { return m_root.filePath(QStringLiteral("opened.txt")); }

    // Returns every URL the opener recorded, in order. The result is empty until the opener first
    // runs, since the file does not exist before then.
    QStringList openedUrls() const {
        QFile file(openedFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Starts from the test's own environment and moves every per-user folder into the profile. It
    // forces the offscreen platform and puts the fake opener first on PATH. Removing the D-Bus
    // session address and BROWSER keeps the program away from the desktop session and a real
    // browser. setVariable entries are applied last, so they override any of these.
    QProcessEnvironment environment(const QString& apiBaseUrl) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PATH"),
                   path("bin") + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("TOLLVANE_E2E_OPENED"), openedFile());
        env.insert(QStringLiteral("TOLLVANE_DEV_API_BASE_URL"), apiBaseUrl);
        env.insert(QStringLiteral("TOLLVANE_AUTOMATION_SOCKET"), automationSocket());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("BROWSER"));
        for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

private:
    QTemporaryDir m_root;
    QMap<QString, QString> m_variables;
};

// One run of tollvane.
class App {
public:
    // The program starts at once. Only the socket name is recorded here; connect() opens the
    // socket.
    App(const Profile& profile, const QString& apiBaseUrl, const QStringList& arguments = {}) {
        m_process.setProgram(QStringLiteral(E2E_APP_PATH));
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(profile.environment(apiBaseUrl));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); // warnings show in the test's log
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start();
        m_socketName = profile.automationSocket();
    }
    ~App() {
        m_socket.abort();
        stop(m_process);
    }

    QProcess& process() { return m_process; }

    // Connects to the automation socket once the program listens on it.
    bool connect(int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        // The socket exists only once the program listens, so this retries about every 600 ms (a
        // 500 ms connect wait plus a 100 ms pause). It gives up early if the program has exited.
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            m_socket.connectToServer(m_socketName);
            if (m_socket.waitForConnected(500))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Each command gets the next serial id and goes out as one compact JSON line. The answer is
    // the next line that arrives within 10 s, and it is accepted only if its id matches. A
    // timeout, an unparsable line or a mismatched id all give an empty object.
    QJsonObject request(QJsonObject command) {
        if (m_socket.state() != QLocalSocket::ConnectedState)
            return {};
        command.insert(QStringLiteral("id"), ++m_serial);
        m_socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_socket.flush();
        QDeadlineTimer deadline(10000);
        while (!m_socket.canReadLine() && !deadline.hasExpired())
            m_socket.waitForReadyRead(100);
        const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
        return answer.value(QStringLiteral("id")).toInt() == m_serial ? answer : QJsonObject();
    }

    QJsonObject find(const QString& id, const QStringList& properties = {}) {
        return request({{"cmd", "find"}, {"target", id}, {"props", QJsonArray::fromStringList(properties)}});
    }
    // An empty answer reads as not visible.
    bool shown(const QString& id) { return find(id).value(QStringLiteral("visible")).toBool(); }
    bool waitShown(const QString& id, int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (shown(id))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    // Asks for a single property and takes it from the answer's props object. The result is
    // undefined when it is absent.
    QJsonValue read(const QString& id, const QString& property) {
        return find(id, {property}).value(QStringLiteral("props")).toObject().value(property);
    }
    bool set(const QString& id, const QString& property, const QJsonValue& value) {
        return request({{"cmd", "set"}, {"target", id}, {"property", property}, {"value", value}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    // Clicks once the item is shown and enabled, after it has been scrolled into view if needed.
    bool click(const QString& id, int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            const QJsonObject item = find(id);
            if (item.value(QStringLiteral("visible")).toBool() &&
                item.value(QStringLiteral("enabled")).toBool()) {
                const QJsonObject answer = request({{"cmd", "click"}, {"target", id}});
                // A scrolled answer is not taken as the result: after 500 ms the loop finds the
                // item again and sends the click once more.
                if (!answer.value(QStringLiteral("scrolled")).toBool())
                    return answer.value(QStringLiteral("ok")).toBool();
                QTest::qWait(500); // the view comes to rest before the press
                continue;
            }
            QTest::qWait(100);
        }
        return false;
    }
    bool key(const QString& name) {
        return request({{"cmd", "key"}, {"key", name}}).value(QStringLiteral("ok")).toBool();
    }

private:
    QProcess m_process;
    QLocalSocket m_socket;
    QString m_socketName;
    // Serial of the last request sent. It starts at 0, so the first id is 1.
    int m_serial = 0;
};

} // namespace e2e
