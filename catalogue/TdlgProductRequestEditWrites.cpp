// What the request editor writes: the new request, its changes and the decisions on it.

#include "catalogue/ProductRequestGrid.h"
#include "catalogue/TdlgProductRequestEdit.h"
#include "catalogue/core/ProductRequestStore.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"

#include <QFile>

namespace zuk {

using catalogue::ProductRequestError;
using catalogue::ProductRequestStore;
using catalogue::RequestAction;
using catalogue::RequestRow;

// Any outcome other than Written shows its message and closes the editor with mrCancel, so a
// caller must return at once on false and must not touch the dialog's result again.
bool TdlgProductRequestEdit::writtenOrTold(ProductRequestStore::Outcome outcome)
{
    switch (outcome) {
    case ProductRequestStore::Outcome::Written:
        return true;
    case ProductRequestStore::Outcome::StatusMoved:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::StatusMovedMessage));
        break;
    case ProductRequestStore::Outcome::Gone:
        ShowMessageDialog(this, QString::fromLatin1(catalogue::RequestGoneMessage));
        break;
    }
    // Whatever was typed here no longer fits the stored request: the list shows what it is now.
    done(mrCancel);
    return false;
}

// Empty mandatory rows are marked first, then a ticked region is required, then the user confirms.
// Only after that is the PDF read again and the request inserted or saved under a status guard.
// Nothing is written before the user answers yes.
void TdlgProductRequestEdit::btnSaveClick()
{
    if (readOnly())
        return;
    const catalogue::RequestValues rows = values();
    const QList<RequestRow> empty = catalogue::emptyMandatoryRows(rows);
    const Look& look = currentLook();
    for (RequestRow row : catalogue::mandatoryRows())
        EditGrid->setContentStyle(row, cellStyle(empty.contains(row) ? look.Selectie : look.BackGround));
    if (!empty.isEmpty()) {
        EditGrid->focusRow(RequestRow::Comment);
        ShowMessageDialog(this, QString::fromLatin1(catalogue::MissingFieldsMessage));
        return;
    }
    const QList<int> nummers = tickedRegionNummers();
    if (nummers.isEmpty()) {
        ShowMessageDialog(this, QString::fromLatin1(catalogue::NoRegionMessage));
        return;
    }
    const char* question = isNew() ? catalogue::SubmitQuestion : catalogue::SaveQuestion;
    if (!ShowYesNoDialog(this, QString::fromLatin1(question), true))
        return;

    catalogue::Attachments attachments;
    if (PDFFromFile) {
        // Read now, as the file is at this moment; its size is checked again.
        QFile file(m_pdfPath);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessageDialog(this, QString::fromLatin1(catalogue::FileUnreadableMessage));
            return;
        }
        // Reading one byte past the limit tells an oversized file apart from one exactly at the
        // limit without reading all of it, in case the file grew since it was chosen.
        const QByteArray bytes = file.read(catalogue::MaxPdfBytes + 1);
        if (bytes.size() > catalogue::MaxPdfBytes) {
            ShowMessageDialog(this, QString::fromLatin1(catalogue::PdfTooLargeMessage));
            return;
        }
        attachments.pdf = bytes;
    }
    if (m_pictureLoaded)
        attachments.image = m_picture;
    const QString regions = catalogue::joinRegions(nummers);
    try {
        ProductRequestStore store(MainData->MyConnection);
        if (isNew()) {
            // A new request has no stored status to guard, so it is inserted directly. The
            // returned id goes into m_id, after which isNew() is false.
            m_id = store.insert(rows, regions, attachments);
        } else if (!writtenOrTold(store.save(function(), m_id, m_status, rows, regions, attachments))) {
            return;
        }
    } catch (const ProductRequestError& e) {
        ShowMessageDialog(this, e.message());
        return;
    }
    done(mrOk);
}

// Every decision needs a comment; one holding only whitespace counts as empty and puts the focus
// on the comment row. After the confirmation, the write is guarded by the status at opening and
// records userId() and the comment. A picture chosen in this opening goes along.
void TdlgProductRequestEdit::decide(RequestAction action)
{
    const catalogue::DecisionTexts texts = catalogue::decisionTexts(action);
    const QString comment = rowValue(RequestRow::Comment).toString();
    if (zuk::trimmed(comment).isEmpty()) {
        ShowMessageDialog(this, texts.commentMissing);
        EditGrid->focusRow(RequestRow::Comment);
        return;
    }
    if (!ShowYesNoDialog(this, texts.question, true))
        return;
    catalogue::Attachments attachments;
    if (m_pictureLoaded)
        attachments.image = m_picture;
    try {
        const ProductRequestStore::Outcome outcome =
            ProductRequestStore(MainData->MyConnection)
                .decide(function(), m_id, m_status, action, userId(), comment, attachments);
        if (!writtenOrTold(outcome))
            return;
    } catch (const ProductRequestError& e) {
        ShowMessageDialog(this, e.message());
        return;
    }
    done(mrOk);
}

void TdlgProductRequestEdit::btnDenyClick()
{
    decide(RequestAction::Deny);
}

void TdlgProductRequestEdit::btnCancelRequestClick()
{
    decide(RequestAction::Cancel);
}

void TdlgProductRequestEdit::btnHoldClick()
{
    decide(RequestAction::Hold);
}

// A read-only editor closes without asking, since nothing can be lost. Otherwise the question
// asked depends on whether the request is new or stored.
void TdlgProductRequestEdit::btnCancelClick()
{
    if (readOnly()) {
        done(mrCancel);
        return;
    }
    const char* question = isNew() ? catalogue::DiscardNewQuestion : catalogue::DiscardChangesQuestion;
    if (ShowYesNoDialog(this, QString::fromLatin1(question), true))
        done(mrCancel);
}

// Escape asks the same discard question as the Cancel button instead of closing at once.
void TdlgProductRequestEdit::reject()
{
    btnCancelClick();
}

} // namespace zuk
