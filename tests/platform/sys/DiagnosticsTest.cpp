// The program's diagnostics categories: quiet unless a logging rule asks for them.

#include "sys/Diagnostics.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Declares the zuk.probe category that the child run below writes to.
ZUK_LOGGING_CATEGORY(lcProbe, "zuk.probe")

// Run by the test below as a program of its own, so that the rules from the environment apply.
TEST(Diagnostics, WritesItsProbeMessages)
{
    // Only a child started with ZUK_DIAGNOSTICS_PROBE set writes the messages; in an ordinary run
    // this test is skipped.
    if (qEnvironmentVariableIsEmpty("ZUK_DIAGNOSTICS_PROBE"))
        GTEST_SKIP() << "runs as a child of DebugAndInfoAreOffUnlessARuleTurnsThemOn";
    // Whether each line appears on the child's standard error shows whether that level was on.
    qCDebug(lcProbe) << "probe debug";
    qCInfo(lcProbe) << "probe info";
    qCWarning(lcProbe) << "probe warning";
}

TEST(Diagnostics, DebugAndInfoAreOffUnlessARuleTurnsThemOn)
{
    struct Case
    {
        QString rules; // QT_LOGGING_RULES; empty: not set
        bool debug, info;
    };
    // With no rule, debug and info stay off; a debug rule turns on only debug, an info rule only
    // info, zuk.*=true both, and *.debug=true shows a wildcard category also reaches zuk.probe.
    const Case cases[] = {
        {{}, false, false},
        {QStringLiteral("zuk.*.debug=true"), true, false},
        {QStringLiteral("zuk.probe.info=true"), false, true},
        {QStringLiteral("zuk.*=true"), true, true},
        {QStringLiteral("*.debug=true"), true, false},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Rules inherited from the parent's environment would decide the outcome, so both are
        // removed before the case's own rule is set.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_LOGGING_CONF"));
        env.insert(QStringLiteral("ZUK_DIAGNOSTICS_PROBE"), QStringLiteral("1"));
        // Makes each line read "category: message", the form searched for below.
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
        // No user's qtlogging.ini: a private configuration folder.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QCoreApplication::applicationDirPath() + "/no-config");
        if (!c.rules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), c.rules);
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same test binary filtered to the probe test, so it reads the prepared
        // environment when it starts.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=Diagnostics.WritesItsProbeMessages")});
        // Waits up to 120000 ms for the child to finish.
        ASSERT_TRUE(child.waitForFinished(120000)) << c.rules.toStdString();
        EXPECT_EQ(child.exitCode(), 0);
        const QString said = QString::fromUtf8(child.readAllStandardError());
        const std::string what = "rules \"" + c.rules.toStdString() + "\": " + said.toStdString();
        EXPECT_EQ(said.contains("zuk.probe: probe debug"), c.debug) << what;
        EXPECT_EQ(said.contains("zuk.probe: probe info"), c.info) << what;
        // A warning is written under every rule set tried here.
        EXPECT_TRUE(said.contains("zuk.probe: probe warning")) << what;
    }
}

} // namespace
