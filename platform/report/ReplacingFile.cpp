/*
 * Writes a file over a target without harming it: the constructor creates a hidden temporary file
 * in the target's folder and keeps it, the caller writes into workName(), and commit() gives it a
 * file mode and renames it over the target. The destructor removes the temporary file unless
 * commit() ran, and cannotWrite words every failure the same way.
 */
#include "report/ReplacingFile.h"

#include "report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace report {

namespace {

void giveNormalMode(const QString& work, const QString& target)
{
#ifdef Q_OS_UNIX
    // The temporary file is made for its owner only; the export is for whoever may read the folder.
    mode_t mode = 0;
    struct stat existing{};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        // An existing target's mode is kept whole, special bits included; otherwise a new file
        // gets 0666 less the umask, so umask 022 gives 0644.
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 here and restored on the
        // next line.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(QFile::encodeName(work).constData(), mode) != 0)
        throw ReportError(cannotWrite(target, QString::fromLocal8Bit(std::strerror(errno))));
#else
    Q_UNUSED(work);
    Q_UNUSED(target);
#endif
}

} // namespace

QString cannotWrite(const QString& fileName, const QString& cause)
{
    return QStringLiteral("The file %1 cannot be written: %2")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(fileName)), cause);
}

ReplacingFile::ReplacingFile(const QString& target) : m_target(target)
{
    const QFileInfo info(target);
    if (info.isDir())
        throw ReportError(cannotWrite(target, QStringLiteral("a folder of that name exists")));
    QTemporaryFile work(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The QTemporaryFile object ends with this constructor; without this, its file would be
    // deleted then.
    work.setAutoRemove(false);
    if (!work.open()) {
        // QTemporaryFile words its causes for programmers; the system's own words name the cause.
        const QString cause = QFileInfo(info.absolutePath()).isDir()
                                  ? (QFileInfo(info.absolutePath()).isWritable()
                                         ? work.errorString()
                                         : QStringLiteral("the folder cannot be written to"))
                                  : QStringLiteral("the folder does not exist");
        throw ReportError(cannotWrite(target, cause));
    }
    m_work = work.fileName();
}

ReplacingFile::~ReplacingFile()
{
    if (!m_done && !m_work.isEmpty())
        QFile::remove(m_work);
}

void ReplacingFile::commit()
{
    try {
        giveNormalMode(m_work, m_target);
        std::error_code error;
        // One step: the old file is there until the new one takes its name.
        std::filesystem::rename(std::filesystem::path(m_work.toStdU16String()),
                                std::filesystem::path(m_target.toStdU16String()), error);
        if (error)
            throw ReportError(cannotWrite(m_target, QString::fromLocal8Bit(error.message().c_str())));
    } catch (...) {
        QFile::remove(m_work);
        m_done = true;
        throw;
    }
    m_done = true;
}

} // namespace report
