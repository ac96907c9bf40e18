// The request workflow without the database: who may do what in which status, what it leads to,
// and the row rules of the editor (mandatory rows, region list, column values, PDF size).

#include "catalogue/core/ProductRequestRows.h"
#include "catalogue/core/ProductRequestRules.h"

#include <gtest/gtest.h>

using namespace zuk::catalogue;

namespace {

// Role names as the rules compare them. The lower-case 'manager' case shows the comparison is
// exact.
const QString kAdmin = QStringLiteral("Shop Administrator");
const QString kQor = QStringLiteral("QOR Management");
const QString kManager = QStringLiteral("Manager");
const QString kRegionManager = QStringLiteral("Region Manager");
const QString kRequester = QStringLiteral("Shopper Requests");
const QString kShopper = QStringLiteral("Shopper");
const QString kViewer = QStringLiteral("Viewer");

// One row of the action table: the inputs to actionResult and the expected outcome.
struct WorkflowCase
{
    QString role;
    bool isNew;
    QString status;
    RequestAction action;
    bool allowed;
    QString newStatus;
    bool clearsMail;
};

// A stored request moves on only from 'R' or 'H'. Saving an 'H' request returns it to 'R' and
// clears the mail flag, while other saves keep the status.
TEST(RequestWorkflow, RoleStatusActionGiveTheResult)
{
    using A = RequestAction;
    const QList<WorkflowCase> cases{
        // A new request is submitted as 'R' by anyone; the mail flag is left to the table.
        {kRequester, true, "R", A::Submit, true, "R", false},
        {kViewer, true, "R", A::Submit, true, "R", false},
        {kAdmin, false, "R", A::Submit, false, "", false},
        {kAdmin, true, "R", A::Deny, false, "", false},
        // Deciders move open requests ('R' or 'H') on, each change clearing the mail flag.
        {kAdmin, false, "R", A::Deny, true, "D", true},
        {kQor, false, "H", A::Cancel, true, "C", true},
        {kManager, false, "R", A::Hold, true, "H", true},
        {kManager, false, "H", A::Hold, true, "H", true},
        {kAdmin, false, "H", A::Approve, true, "A", true},
        // Closed requests take no decision, not even from a decider.
        {kAdmin, false, "D", A::Deny, false, "", false},
        {kAdmin, false, "A", A::Cancel, false, "", false},
        {kManager, false, "C", A::Hold, false, "", false},
        {kManager, false, "P", A::Approve, false, "", false},
        // ... but a decider may still save its rows, the status kept.
        {kAdmin, false, "D", A::Save, true, "D", false},
        {kManager, false, "R", A::Save, true, "R", false},
        // Saving an 'H' request puts it back to 'R'.
        {kQor, false, "H", A::Save, true, "R", true},
        {kRequester, false, "H", A::Save, true, "R", true},
        // The requester decides nothing and edits only what is on hold.
        {kRequester, false, "R", A::Save, false, "", false},
        {kRequester, false, "R", A::Deny, false, "", false},
        {kRequester, false, "H", A::Hold, false, "", false},
        // "Manager" is an exact role: a region manager only reads.
        {kRegionManager, false, "R", A::Deny, false, "", false},
        {kRegionManager, false, "H", A::Save, false, "", false},
        {kShopper, false, "H", A::Save, false, "", false},
        {kViewer, false, "R", A::Approve, false, "", false},
        {QStringLiteral("manager"), false, "R", A::Deny, false, "", false},
    };
    for (const WorkflowCase& c : cases) {
        // The trace names the role, new or stored, the status and the action's enum number, so a
        // failing row can be found.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 action %4")
                         .arg(c.role, c.isNew ? "new" : "stored", c.status)
                         .arg(static_cast<int>(c.action))
                         .toStdString());
        const ActionResult r = actionResult(c.role, c.isNew, c.status, c.action);
        EXPECT_EQ(r.allowed, c.allowed);
        // Refused cases carry '' and false only as filler, so their status and mail flag are not
        // compared.
        if (c.allowed) {
            EXPECT_EQ(r.status, c.newStatus);
            EXPECT_EQ(r.clearsMail, c.clearsMail);
        }
    }
}

struct ModeCase
{
    QString role;
    bool isNew;
    QString status;
    EditorMode mode; // editable, decisions shown, decisions enabled, export shown
};

TEST(RequestWorkflow, EditorModeFollowsRoleAndStatus)
{
    // A new request is editable with decisions shown but disabled for every role. A requester
    // edits and exports only 'H'. Read-only roles still see the decision buttons, disabled.
    const QList<ModeCase> cases{
        {kRequester, true, "R", {true, true, false, false}},
        {kAdmin, true, "R", {true, true, false, false}},
        {kAdmin, false, "R", {true, true, true, true}},
        {kManager, false, "H", {true, true, true, true}},
        {kQor, false, "D", {true, true, false, false}},
        {kAdmin, false, "A", {true, true, false, false}},
        {kRequester, false, "R", {false, false, false, false}},
        {kRequester, false, "H", {true, false, false, true}},
        {kRequester, false, "C", {false, false, false, false}},
        {kRegionManager, false, "R", {false, true, false, false}},
        {kViewer, false, "H", {false, true, false, false}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE((c.role + " " + c.status + (c.isNew ? " new" : "")).toStdString());
        EXPECT_EQ(editorMode(c.role, c.isNew, c.status), c.mode);
    }
}

TEST(RequestWorkflow, DecisionTextsPerVariant)
{
    EXPECT_EQ(decisionTexts(RequestAction::Deny).commentMissing,
              "Please fill in a comment for the denial first.");
    EXPECT_EQ(decisionTexts(RequestAction::Deny).question, "OK to DENY this request ?");
    EXPECT_EQ(decisionTexts(RequestAction::Cancel).question, "OK to CANCEL this request ?");
    EXPECT_EQ(decisionTexts(RequestAction::Hold).commentMissing,
              "Please fill in a comment for the extra information requested first.");
    // Approve has no comment or question texts, so asking for them throws.
    EXPECT_THROW(decisionTexts(RequestAction::Approve), std::logic_error);
}

TEST(RequestRows, PdfSizeLimitIsSixteenMillionBytes)
{
    // The limit is 16000000 bytes, not 16 MiB. 15 × 1048576 + 1 = 15728641 passes while 16000001
    // is refused, and a size of -1 reports an unreadable file.
    EXPECT_EQ(checkPdfChoice(0), PdfChoice::Accepted);
    EXPECT_EQ(checkPdfChoice(16000000), PdfChoice::Accepted);
    EXPECT_EQ(checkPdfChoice(16000001), PdfChoice::TooLarge);
    EXPECT_EQ(checkPdfChoice(15 * 1048576 + 1), PdfChoice::Accepted);
    EXPECT_EQ(checkPdfChoice(-1), PdfChoice::Unreadable);
}

TEST(RequestRows, MandatoryRowsAreCheckedTrimmedAndInOrder)
{
    // 7 is the requesting user's id and the date is the request date, as the presets test reads
    // back.
    RequestValues v = newRequestValues(7, QDate(2026, 12, 16));
    // Everything but the price (0 counts as filled) is empty on a new request.
    QList<RequestRow> expected = mandatoryRows();
    expected.removeAll(RequestRow::Price);
    EXPECT_EQ(emptyMandatoryRows(v), expected);
    EXPECT_EQ(mandatoryRows().size(), 13);
    EXPECT_EQ(mandatoryRows().first(), RequestRow::ProductName);
    EXPECT_EQ(mandatoryRows().last(), RequestRow::HSCode);

    for (RequestRow row : mandatoryRows())
        v[row] = QStringLiteral("x");
    v[RequestRow::Price] = 0.0;
    // Whitespace only and a null variant both count as empty, and the result keeps mandatoryRows
    // order, Weight before HSCode. The price of 0.0 counts as filled.
    v[RequestRow::Weight] = QStringLiteral(" \t ");
    v[RequestRow::HSCode] = QVariant();
    EXPECT_EQ(emptyMandatoryRows(v), (QList<RequestRow>{RequestRow::Weight, RequestRow::HSCode}));
}

TEST(RequestRows, NewRequestPresets)
{
    const RequestValues v = newRequestValues(7, QDate(2026, 12, 16));
    EXPECT_EQ(rowText(v, RequestRow::SKU), "T.B.D.");
    EXPECT_EQ(v.value(RequestRow::Price).toDouble(), 0.0);
    EXPECT_EQ(v.value(RequestRow::Category).toInt(), 1);
    EXPECT_EQ(v.value(RequestRow::RequestMadeBy).toInt(), 7);
    EXPECT_EQ(v.value(RequestRow::RequestDate).toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(rowText(v, RequestRow::RequestStatus), "R");
    EXPECT_TRUE(rowText(v, RequestRow::Comment).isEmpty());
    EXPECT_TRUE(columnValue(v, RequestRow::RequestHandledBy).isNull());
    EXPECT_TRUE(columnValue(v, RequestRow::QuantityOrdered).isNull());
}

TEST(RequestRows, ColumnValuesConvertWithoutLosingText)
{
    RequestValues v;
    // Numeric columns trim ' 1200 ' to 1200, and an empty category falls back to 1. The weight
    // keeps '250 g' as text, while 'many' in a numeric column gives null rather than 0.
    v[RequestRow::QuantityOrdered] = QStringLiteral(" 1200 ");
    v[RequestRow::Category] = QString();
    v[RequestRow::Weight] = QStringLiteral("250 g");
    v[RequestRow::Price] = 3.25;
    EXPECT_EQ(columnValue(v, RequestRow::QuantityOrdered).toLongLong(), 1200);
    EXPECT_EQ(columnValue(v, RequestRow::Category).toInt(), 1);
    EXPECT_EQ(columnValue(v, RequestRow::Weight).toString(), "250 g");
    EXPECT_DOUBLE_EQ(columnValue(v, RequestRow::Price).toDouble(), 3.25);
    v[RequestRow::QuantityOrdered] = QStringLiteral("many");
    EXPECT_TRUE(columnValue(v, RequestRow::QuantityOrdered).isNull());
}

TEST(RequestRows, RegionListHoldsWholeElementsOnly)
{
    EXPECT_EQ(joinRegions({1, 5, 7}), "1,5,7");
    EXPECT_EQ(joinRegions({}), "");
    struct Case
    {
        const char* stored;
        int nummer;
        bool holds;
    };
    // Membership goes by whole comma-separated elements: 1 is not in '11,12', 10 is not in '110',
    // and an empty list holds nothing, not even 0.
    for (const Case& c : {Case{"11,12", 1, false}, Case{"11,12", 12, true}, Case{"1", 1, true},
                          Case{"10,40", 40, true}, Case{"", 0, false}, Case{"110", 10, false}}) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.nummer));
        EXPECT_EQ(regionListHolds(QString::fromLatin1(c.stored), c.nummer), c.holds);
    }
}

TEST(RequestRows, CaptionsAsShown)
{
    // The expected caption ends with the star followed by U+201D, and it is compared character for
    // character.
    EXPECT_EQ(rowInfo(RequestRow::Specifications).caption,
              QString::fromUtf8("Specifications/Content/Details*\u201D"));
    EXPECT_EQ(rowInfo(RequestRow::Supplier).caption, "Supplier & Contact details*");
    // The starred captions number as many as the mandatory rows.
    int marked = 0;
    for (const RequestRowInfo& info : requestRows())
        marked += info.caption.contains(QLatin1Char('*')) ? 1 : 0;
    EXPECT_EQ(marked, mandatoryRows().size());
}

} // namespace
