#pragma once

#include <QStringList>

namespace mail {

// Files handed to the mail program as attachments. The mail program is started on its own and
// reads an attachment when it gets round to it (often only when the message is sent), so a file
// cannot go the moment it has been handed over: the keeper deletes its files when it is destroyed,
// and the program's keeper lives until the program ends.
class AttachmentKeeper
{
public:
    AttachmentKeeper() = default;
    ~AttachmentKeeper();
    AttachmentKeeper(const AttachmentKeeper&) = delete;
    AttachmentKeeper& operator=(const AttachmentKeeper&) = delete;

    void keep(const QString& file);
    // Deletes a kept file now (before a file of the same name is written again).
    void release(const QString& file);
    const QStringList& files() const { return m_files; }

    // The program's keeper.
    static AttachmentKeeper& program();

private:
    QStringList m_files;
};

} // namespace mail
