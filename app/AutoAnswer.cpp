/*
 * Installs an automatic answer for modal dialogs, only when the environment variable is exactly
 * "1"; otherwise nothing changes. Message boxes print their text to standard error and return
 * their own button's code, and every other dialog returns Rejected.
 */
#include "AutoAnswer.h"

#include "ui/ModalRunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>
#include <cstdio>

void installAutoAnswerIfAsked()
{
    if (qEnvironmentVariable("ZUK_AUTO_ANSWER_DIALOGS") != QLatin1String("1"))
        return;
    ui::setModalResponder([](QDialog& dialog) -> int {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            std::fprintf(stderr, "[message] %s\n", qPrintable(box->text()));
            std::fflush(stderr);
            QAbstractButton* button = box->defaultButton();
            // With no default button the first button answers, and a box with no buttons returns
            // NoButton.
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            return button ? int(box->standardButton(button)) : int(QMessageBox::NoButton);
        }
        std::fprintf(stderr, "[dialog] %s rejected\n", dialog.metaObject()->className());
        std::fflush(stderr);
        return QDialog::Rejected;
    });
}
