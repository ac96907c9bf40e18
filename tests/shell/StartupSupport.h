#pragma once

// Start-up against the test server: an editions file whose kolvandemo edition points at the test
// database, per-user settings and secrets in a temporary folder, and a way to act in the login
// screen while start-up waits on it.

#include "shell/Edition.h"
#include "shell/MainForm.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace zuk {
class TSplashForm;
class TMainData;
} // namespace zuk

namespace zuk::test {

// The test server's account as an edition's connection settings.
ConnectionSettings testServerConnection();

class StartupSandbox
{
public:
    StartupSandbox();
    ~StartupSandbox();

    // The edition started (program name and the section written); kolvandemo unless set.
    void setEditionKey(const QString& key) { m_key = key; }

    // Writes the editions file; port 0 means the test server's port.
    void writeEditions(const QString& host, int port, const QString& password);
    // The edition's section given line by line (database, account and Tls off are added).
    void writeEditionsSection(const QString& lines);
    StartupOptions options(const QStringList& arguments = {QStringLiteral("NOUPDATE")}) const;
    QString folder() const { return m_dir.path(); }
    QString secretFolder() const { return m_dir.filePath(QStringLiteral("secrets")); }

private:
    QTemporaryDir m_dir;
    QString m_editions;
    QString m_key = QStringLiteral("kolvandemo");
};

// Runs the action once in the login screen as soon as start-up waits on it, from the login wait.
class LoginScreenDriver
{
public:
    explicit LoginScreenDriver(std::function<void(TSplashForm&)> action);
    ~LoginScreenDriver();
    bool ran() const { return m_ran; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_ran = false;
};

// Connects the data module to the test server as the demonstration edition (no fall-back).
void connectToTestServer(TMainData& data);

// Fills in name and password and clicks Login.
void typeLogin(TSplashForm& splash, const QString& name, const QString& password);

} // namespace zuk::test
