#pragma once

// A file written beside its target and renamed over it once complete, so that an existing file of
// that name survives any failure (a full disk, a cancelled export) and a reader never sees half a file.
//
//   report::ReplacingFile out(target);   // throws ReportError when nothing can be written there
//   writeInto(out.workName());
//   out.commit();                         // the target now holds the new file
//
// Without commit() the file beside is removed. The target gets the person's normal file mode (what
// the umask allows), or the mode of the file it replaces.

#include <QString>

namespace report {

class ReplacingFile
{
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& target() const { return m_target; }
    const QString& workName() const { return m_work; }

    // Throws ReportError naming the target and the cause; the file beside is gone then.
    void commit();

private:
    QString m_target;
    QString m_work;
    bool m_done = false;
};

// The message of a file that cannot be written: "The file <name> cannot be written: <cause>".
QString cannotWrite(const QString& fileName, const QString& cause);

} // namespace report
