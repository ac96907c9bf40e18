// The shared file dialog: each kind of file starts in the folder last used for it, else in the
// Documents folder, with its own filter; a cancelled dialog remembers nothing.

#include "ui/SaveFileDialog.h"

#include "DialogResponder.h"
#include "sys/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zuk::test::DialogResponder;

namespace {

struct Seen
{
    QString folder;
    QString filter;
};

// Answers the next file dialog: notes where it started, then types the name into the folder given
// (empty folder: cancels).
QString answer(ui::FileKind kind, const QString& folder, const QString& name, Seen* seen, bool open = false)
{
    DialogResponder r;
    r.expect("FileDialog", [&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        seen->folder = QDir(files.directory()).absolutePath();
        seen->filter = files.nameFilters().value(0);
        if (folder.isEmpty())
            return int(QDialog::Rejected);
        files.setDirectory(folder);
        auto* edit = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(edit, nullptr);
        if (edit)
            edit->setText(name);
        return int(QDialog::Accepted);
    });
    const ui::SaveFileRequest request{QStringLiteral("FileDialog"), kind};
    return open ? ui::askOpenFileName(nullptr, request) : ui::askSaveFileName(nullptr, request);
}

TEST(SaveFileDialog, EachKindStartsInItsLastFolderElseDocuments)
{
    QTemporaryDir home, exports, pdfs;
    QStandardPaths::setTestModeEnabled(true);
    sys::Settings settings(std::make_unique<QSettings>(home.filePath("user.ini"), QSettings::IniFormat));
    ui::rememberFoldersIn(&settings);
    const QString documents = QDir(ui::startFolder(ui::FileKind::Pdf)).absolutePath();

    Seen seen;
    // Cancelled: nothing remembered.
    EXPECT_EQ(answer(ui::FileKind::Workbook, {}, {}, &seen), QString());
    EXPECT_EQ(seen.folder, documents);
    EXPECT_EQ(seen.filter, "Excel workbook (*.xlsx)");

    // A name without extension gets the kind's.
    EXPECT_EQ(answer(ui::FileKind::Workbook, exports.path(), "stock", &seen), exports.filePath("stock.xlsx"));
    EXPECT_EQ(seen.folder, documents);
    answer(ui::FileKind::Workbook, {}, {}, &seen);
    EXPECT_EQ(seen.folder, QDir(exports.path()).absolutePath());
    answer(ui::FileKind::Pdf, {}, {}, &seen);
    EXPECT_EQ(seen.folder, documents) << "another kind keeps its own folder";
    EXPECT_EQ(seen.filter, "PDF document (*.pdf)");

    // An opened file counts for its kind too.
    QFile pdf(pdfs.filePath("leaflet.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    EXPECT_EQ(answer(ui::FileKind::Pdf, pdfs.path(), "leaflet.pdf", &seen, true),
              pdfs.filePath("leaflet.pdf"));
    answer(ui::FileKind::Pdf, {}, {}, &seen);
    EXPECT_EQ(seen.folder, QDir(pdfs.path()).absolutePath());

    // Kept in the settings for the next session; a folder since removed falls back.
    EXPECT_EQ(settings.stringValue("LastFolder/Workbook"), QDir(exports.path()).absolutePath());
    exports.remove();
    EXPECT_EQ(QDir(ui::startFolder(ui::FileKind::Workbook)).absolutePath(), documents);
    ui::forgetFolderStore(&settings);
    EXPECT_EQ(QDir(ui::startFolder(ui::FileKind::Pdf)).absolutePath(), documents);
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace

// A name with a dot of its own ("AB.12", "report v1.2") still gets the kind's extension, one typed in
// another letter case keeps it ("UPPER.XLSX"), and the file of that final name is replaced only when
// the overwrite question is answered Yes.
TEST(SaveFileDialog, TheFinalNameIsAskedAboutBeforeItIsReplaced)
{
    QTemporaryDir dir;
    for (const char* existing : {"OrderDetail Report SKU AB.xlsx", "OrderDetail Report SKU AB.12.xlsx",
                                 "report v1.pdf", "report v1.2.pdf", "UPPER.XLSX", "UPPER.PDF"}) {
        QFile f(dir.filePath(QString::fromLatin1(existing)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    struct Case
    {
        ui::FileKind kind;
        QString proposed, typed; // typed empty: the proposed name accepted
        int answer;              // to the overwrite question; 0: none expected
        QString final;           // the file the question names and the dialog returns
    };
    const Case cases[] = {
        {ui::FileKind::Workbook, "OrderDetail Report SKU AB.12", {}, QMessageBox::No, "OrderDetail Report SKU AB.12.xlsx"},
        {ui::FileKind::Workbook, "OrderDetail Report SKU AB.12", {}, QMessageBox::Yes, "OrderDetail Report SKU AB.12.xlsx"},
        {ui::FileKind::Pdf, {}, "report v1.2", QMessageBox::No, "report v1.2.pdf"},
        {ui::FileKind::Pdf, {}, "report v1.2", QMessageBox::Yes, "report v1.2.pdf"},
        {ui::FileKind::Pdf, {}, "report v1.3", 0, "report v1.3.pdf"},
        // The extension typed in another letter case is kept, and the file of that name asked about.
        {ui::FileKind::Workbook, {}, "UPPER.XLSX", QMessageBox::No, "UPPER.XLSX"},
        {ui::FileKind::Workbook, {}, "UPPER.XLSX", QMessageBox::Yes, "UPPER.XLSX"},
        {ui::FileKind::Pdf, {}, "UPPER.PDF", QMessageBox::Yes, "UPPER.PDF"},
        {ui::FileKind::Pdf, {}, "fresh.Pdf", 0, "fresh.Pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.final + " " + QString::number(c.answer)).toStdString());
        DialogResponder r;
        r.expect("FileDialog", [&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            files.setDirectory(dir.path());
            auto* edit = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return int(QDialog::Rejected);
            if (!c.typed.isEmpty())
                edit->setText(c.typed);
            return int(QDialog::Accepted);
        });
        QString question;
        if (c.answer)
            r.expect("QMessageBox", [&](QDialog& d) {
                question = static_cast<QMessageBox&>(d).text();
                return c.answer;
            });
        const ui::SaveFileRequest request{QStringLiteral("FileDialog"), c.kind, c.proposed};
        const QString chosen = ui::askSaveFileName(nullptr, request);
        EXPECT_EQ(chosen, c.answer == QMessageBox::No ? QString() : dir.filePath(c.final));
        if (c.answer) {
            EXPECT_TRUE(question.startsWith(c.final + " already exists.")) << question.toStdString();
        }
    }
    // A name that, with its extension, is a folder: told so, and no name returned.
    ASSERT_TRUE(QDir(dir.path()).mkdir("stock.xlsx"));
    {
        DialogResponder r;
        r.expect("FileDialog", [&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            files.setDirectory(dir.path());
            auto* edit = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->setText("stock");
            return int(QDialog::Accepted);
        });
        QString told;
        r.expect("QMessageBox", [&](QDialog& d) {
            told = static_cast<QMessageBox&>(d).text();
            return int(QMessageBox::Ok);
        });
        const ui::SaveFileRequest request{.objectName = QStringLiteral("FileDialog"),
                                          .kind = ui::FileKind::Workbook};
        EXPECT_EQ(ui::askSaveFileName(nullptr, request), QString());
        EXPECT_EQ(r.pending(), 0);
        EXPECT_TRUE(told.startsWith("stock.xlsx is a folder.")) << told.toStdString();
    }
    // Nothing replaced behind the question's back.
    QFile untouched(dir.filePath("OrderDetail Report SKU AB.xlsx"));
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("old"));
}
