#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "catalogue/TdlgProductRequestEdit.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

// A logged-in main window (real start-up against the test server) and the request editor and list
// on it. Three regions: Benelux (country_nummer 1), Germany (11) and France (12).
class RequestScreenTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in a new user of that role; countryId 0 works in all regions.
    void login(const QString& role, int countryId = 0, const UserOptions& options = {});
    // A stored request in a status, by a user, with a region list; every mandatory column filled.
    int addRequest(const QString& status, int requestUser, const QString& regions = QStringLiteral("1"),
                   const QString& name = QStringLiteral("Bamboo Pen"));

    // Opens the editor on a request (0: a new one); act runs while it is shown and its result is
    // the editor's. The dialogs that act brings up are expected on `answers` from inside act.
    void edit(int requestId, std::function<void(TdlgProductRequestEdit&)> act);
    void fillMandatory(TdlgProductRequestEdit& editor);
    void tick(TdlgProductRequestEdit& editor, const QString& region, bool on = true);
    QStringList tickedNames(TdlgProductRequestEdit& editor);
    // The columns of a stored request as text, NULL as "NULL".
    QStringList stored(int id, const QString& columns);
    qint64 requestCount();
    // A small real PDF document of one page, written in the temporary folder.
    QString writePdf(const QString& name, const QString& text);
    // A file of exactly that many bytes.
    QString writeFileOfSize(const QString& name, qint64 size);

    int benelux = 0;
    int germany = 0;
    int france = 0;
    int user = 0;
    int otherUser = 0;
    QString userName;
    QTemporaryDir files;
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<DialogResponder> answers;
};

} // namespace zuk::test
