#include "shell/ExportRun.h"

#include "report/ExportProgress.h"
#include "report/ReportError.h"
#include "shell/SharedDialogs.h"

namespace zuk {

bool runExport(QWidget* owner, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const report::ExportCancelled&) {
        return false; // the file beside the target is gone; an old file stays
    } catch (const report::ReportError& e) {
        ShowMessageDialog(owner, e.message());
        return false;
    }
}

} // namespace zuk
