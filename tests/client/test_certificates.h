#pragma once

// Throwaway certificate authorities and server certificates for TLS tests, made with the openssl
// command (its path in TOLLVANE_OPENSSL, else found on PATH) inside a temporary folder.

#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestCertificates {
public:
    struct Issued {
        QString certFile; // PEM
        QString keyFile;  // PEM, unencrypted
    };

    TestCertificates();

    // Empty when the openssl command is missing or the temporary folder could not be made.
    QString problem() const { return m_problem; }

    // Makes the authority `name` (self-signed, may sign server certificates). Throws
    // std::runtime_error with openssl's own output when a step fails.
    QSslCertificate makeAuthority(const QString& name);
    // A server certificate signed by the authority `authority`, for the subject alternative names
    // given in openssl's notation ("IP:127.0.0.1", "DNS:localhost").
    Issued issueServer(const QString& authority, const QString& name, const QStringList& altNames);

private:
    void run(const QStringList& arguments);
    QString path(const QString& file) const { return m_dir.filePath(file); }

    QTemporaryDir m_dir;
    QString m_openssl;
    QString m_problem;
    int m_serial = 1;
};
