#pragma once

#include <QString>
#include <QtGlobal>

namespace update {

// What the person sees while the update works, and their Cancel. The update calls it on the GUI
// thread and keeps the window messages flowing while it waits, so that a notice paints and its
// Cancel button answers.
class UpdateMonitor
{
public:
    virtual ~UpdateMonitor() = default;

    // What is being done now ("Looking for a new version of the program...").
    virtual void stage(const QString& text) = 0;
    // Bytes of the current download; total is -1 while unknown.
    virtual void progress(qint64 received, qint64 total) = 0;
    // True once the person chose Cancel.
    virtual bool cancelled() const = 0;
};

} // namespace update
