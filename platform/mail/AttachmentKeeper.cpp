/*
 * Keeps a list of file paths without duplicates and deletes those files on release or when the
 * keeper is destroyed; program() returns one function-static keeper.
 */
#include "mail/AttachmentKeeper.h"

#include <QFile>

namespace mail {

AttachmentKeeper::~AttachmentKeeper()
{
    for (const QString& file : std::as_const(m_files))
        QFile::remove(file);
}

void AttachmentKeeper::keep(const QString& file)
{
    if (!m_files.contains(file))
        m_files << file;
}

void AttachmentKeeper::release(const QString& file)
{
    m_files.removeAll(file);
    // The file is deleted even when it was never kept.
    QFile::remove(file);
}

AttachmentKeeper& AttachmentKeeper::program()
{
    static AttachmentKeeper keeper;
    return keeper;
}

} // namespace mail
