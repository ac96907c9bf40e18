#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

namespace update {

class UpdateMonitor;

struct UpdateSettings
{
    QUrl controlFile;       // "https://" + host + "/updates/" + key + ".INF"
    QString runningVersion; // dotted whole numbers
    QString publicKey;      // base64 of the 32-byte Ed25519 public key; empty: no update ever runs
    std::chrono::milliseconds controlTimeout = std::chrono::seconds(10);
    std::chrono::milliseconds packageTimeout = std::chrono::seconds(120);
    qint64 maxPackageBytes = qint64(512) * 1024 * 1024;
    bool allowPlainHttpForTests = false; // production insists on https
    QString logFile;                     // "WUPDATE.LOG": each run appends what it did; empty for none
};

struct UpdateResult
{
    bool started = false; // true: the installer runs, the program should end (exit code 0)
    QString reason;       // why nothing was started, or what was
    QString packagePath;  // the installer as saved, when one was
};

// The automatic update at start-up: fetches the control file, and when it offers a newer version
// fetches the package, checks its signature against the public key, saves it in a private folder
// and starts it. Waits for all of it (at most the two time-outs), showing what it does through the
// monitor, whose Cancel ends it. Every failure is silent: nothing starts, the reason goes to the
// diagnostic log, the update log and the result, start-up goes on.
class Updater
{
public:
    // Starts the saved installer; true when it runs. By default a detached process.
    using Launcher = std::function<bool(const QString& program, const QString& workingFolder)>;

    explicit Updater(UpdateSettings settings);

    void setLauncher(Launcher launcher);
    // Told each step and the download's progress; asked for the person's Cancel. Not owned.
    void setMonitor(UpdateMonitor* monitor) { m_monitor = monitor; }

    UpdateResult run();

private:
    UpdateResult noUpdate(const QString& reason) const;
    void stage(const QString& text) const;
    void log(const QString& line) const;

    UpdateSettings m_settings;
    Launcher m_launcher;
    UpdateMonitor* m_monitor = nullptr;
};

// A file name for the package, cleaned of path characters.
QString packageFileName(const QUrl& packageUrl);

} // namespace update
