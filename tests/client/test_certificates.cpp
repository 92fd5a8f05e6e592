#include "test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace {

bool writeFile(const QString& file, const QByteArray& text) {
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size();
}

// The request configuration of every step: no prompts, the subject always given on the command
// line, and the extensions of an authority.
constexpr char kRequestConfig[] = "[req]\n"
                                  "distinguished_name = dn\n"
                                  "prompt = no\n"
                                  "[dn]\n"
                                  "CN = unused\n"
                                  "[authority]\n"
                                  "basicConstraints = critical, CA:TRUE\n"
                                  "keyUsage = critical, keyCertSign, cRLSign\n"
                                  "subjectKeyIdentifier = hash\n";

} // namespace

TestCertificates::TestCertificates() {
    m_openssl = qEnvironmentVariable("TOLLVANE_OPENSSL");
    if (m_openssl.isEmpty()) {
        m_openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    }
    if (m_openssl.isEmpty()) {
        m_problem = QStringLiteral("the openssl command was not found");
    } else if (!m_dir.isValid() || !writeFile(path(QStringLiteral("req.cnf")), kRequestConfig)) {
        m_problem = QStringLiteral("cannot write to a temporary folder");
    }
}

void TestCertificates::run(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_openssl, arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error(
            QStringLiteral("openssl %1 failed: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()))
                .toStdString());
    }
}

QSslCertificate TestCertificates::makeAuthority(const QString& name) {
    run({"req",
         "-x509",
         "-new",
         "-newkey",
         "ec",
         "-pkeyopt",
         "ec_paramgen_curve:prime256v1",
         "-nodes",
         "-keyout",
         name + ".key",
         "-out",
         name + ".pem",
         "-days",
         "2",
         "-config",
         "req.cnf",
         "-extensions",
         "authority",
         "-subj",
         "/CN=Tollvane test authority " + name});
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path(name + ".pem"));
    if (certificates.size() != 1) {
        throw std::runtime_error("the new authority's certificate cannot be read");
    }
    return certificates.first();
}

TestCertificates::Issued TestCertificates::issueServer(const QString& authority, const QString& name,
                                                       const QStringList& altNames) {
    const QString extensions = name + ".ext";
    const QByteArray text = "basicConstraints = critical, CA:FALSE\n"
                            "keyUsage = critical, digitalSignature, keyEncipherment\n"
                            "extendedKeyUsage = serverAuth\n"
                            "authorityKeyIdentifier = keyid\n"
                            "subjectAltName = " +
                            altNames.join(QStringLiteral(", ")).toUtf8() + "\n";
    if (!writeFile(path(extensions), text)) {
        throw std::runtime_error("cannot write the extension file");
    }
    run({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         name + ".key", "-out", name + ".csr", "-config", "req.cnf", "-subj", "/CN=" + name});
    run({"x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
         "-set_serial", QString::number(++m_serial), "-days", "2", "-extfile", extensions, "-out",
         name + ".pem"});
    return {path(name + ".pem"), path(name + ".key")};
}
