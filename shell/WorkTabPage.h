#pragma once

#include <QWidget>

namespace zuk {

class TfrmZUKFrame;

// A tab page holding one work frame. Its object name is the screen's module name; its title is
// kept here, apart from the numbered caption. Freeing the page frees the frame.
class WorkTabPage : public QWidget
{
    Q_OBJECT
public:
    explicit WorkTabPage(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    TfrmZUKFrame* frame() const { return m_frame; }
    // Docks the frame to fill the page; the page becomes its parent.
    void dock(TfrmZUKFrame* frame);

private:
    QString m_title;
    TfrmZUKFrame* m_frame = nullptr;
};

} // namespace zuk
