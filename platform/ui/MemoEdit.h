#pragma once

#include <QPlainTextEdit>

namespace ui {

// A multi-line text field bound to a column of limited width. Typing stops at the width, like a line
// edit's limit; a paste or drop that would not fit whole is refused with the paste guard's message,
// never cut.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    MemoEdit(int maxLength, QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Length of the text once `inserted` replaces the selection.
    qsizetype lengthWith(const QString& inserted) const;

    int m_maxLength;
};

} // namespace ui
