#include "shell/ManualLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

// The manual is looked for where a person would put it and where the package puts documents; the
// nearer place wins.
TEST(ManualLocation, WorkingFolderThenBesideTheProgramThenTheDataFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath("work"), link = dir.filePath("bin"), exe = dir.filePath("lib"),
                  dataHome = dir.filePath("home-data"), dataDir = dir.filePath("share");
    for (const QString& d : {work, link, exe, dataHome + "/VuskShop", dataDir + "/doc/vuskshop"})
        ASSERT_TRUE(QDir().mkpath(d));
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME"), savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    qputenv("XDG_DATA_DIRS", dataDir.toLocal8Bit());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    const QStringList program{link, exe};

    EXPECT_EQ(findManual("kolvandemo", program), QString()); // nowhere yet
    // Each row adds a manual nearer than the ones before.
    const QString rows[] = {
        dataDir + "/doc/vuskshop/kolvandemo.PDF",
        dataHome + "/VuskShop/kolvandemo.pdf", // as a file system that tells case apart may hold it
        exe + "/kolvandemo.PDF",
        link + "/kolvandemo.PDF",
        work + "/kolvandemo.PDF",
    };
    for (const QString& path : rows) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(QDir::cleanPath(findManual("kolvandemo", program)), QDir::cleanPath(path));
    }
    // Another edition's manual is not this one's.
    EXPECT_EQ(findManual("varuzeroze", program), QString());
    EXPECT_EQ(findManual(QString(), program), QString());

    QDir::setCurrent(before);
    savedHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedHome);
    savedDirs.isNull() ? qunsetenv("XDG_DATA_DIRS") : qputenv("XDG_DATA_DIRS", savedDirs);
}
