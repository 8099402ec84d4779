/*
 * Tests the presentation lifetime rules and the lifetime dialog. Start and end dates are stored as
 * eight-digit day-month-year texts, and today is judged against them with both bounds inclusive.
 * Dialog tests build a real dialog over a header and drive its calendars and buttons by object
 * name. They check that the end calendar never falls behind the start, and that only OK writes the
 * header.
 */
#include "document/lifetime.h"
#include "document/lifetime_dialog.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace tv;

// Only exactly eight digits parse, read as DDMMYYYY, so "05032006" has month 3. A zero day, month
// or year, a wrong length, a hyphen and a leading space are each rejected.
TEST(Lifetime, DateTextsOfExactlyEightDigitsOnly) {
    EXPECT_TRUE(parseLifetimeDate("05032006").has_value());
    EXPECT_EQ(parseLifetimeDate("05032006")->month, 3);
    for (const char* text : {"", "0503200", "050320061", "05-32006", "00032006", "05002006", "05030000", " 5032006"})
        EXPECT_FALSE(parseLifetimeDate(text).has_value()) << text;
}

// Both bounds count as inside: 31122004 still holds on 31 Dec 2004 and expires on 1 Jan 2005.
TEST(Lifetime, JudgesTodayAgainstStartAndEnd) {
    const struct { const char* start; const char* end; QDate today; LifetimeVerdict verdict; } cases[] = {
        {"01012004", "31122004", QDate(2004, 1, 1), LifetimeVerdict::Inside},
        {"01012004", "31122004", QDate(2004, 12, 31), LifetimeVerdict::Inside},
        {"01012004", "31122004", QDate(2003, 12, 31), LifetimeVerdict::BeforeStart},
        {"01012004", "31122004", QDate(2005, 1, 1), LifetimeVerdict::AfterEnd},
        {"15032024", "01012025", QDate(2024, 3, 14), LifetimeVerdict::BeforeStart},
        {"15032024", "01012025", QDate(2024, 3, 15), LifetimeVerdict::Inside},
        {"01012023", "10032024", QDate(2024, 3, 10), LifetimeVerdict::Inside},
        {"01012023", "10032024", QDate(2024, 3, 11), LifetimeVerdict::AfterEnd},
        {"01012023", "10032024", QDate(2024, 4, 1), LifetimeVerdict::AfterEnd},
        // A start date with no end date, or an end date that is not a date, never expires.
        {"01012004", "", QDate(2030, 6, 1), LifetimeVerdict::Inside},
        {"01012004", "3112", QDate(2030, 6, 1), LifetimeVerdict::Inside},
        {"01012004", "00002005", QDate(2030, 6, 1), LifetimeVerdict::Inside},
        {"01012004", "", QDate(2003, 6, 1), LifetimeVerdict::BeforeStart},
        // No start date: no lifetime at all.
        {"", "31122004", QDate(2030, 6, 1), LifetimeVerdict::Inside},
        {"0101200", "31122004", QDate(2030, 6, 1), LifetimeVerdict::Inside},
        {"00012004", "31122004", QDate(2030, 6, 1), LifetimeVerdict::Inside},
    };
    // The streamed fields name the failing row, since one loop checks every case.
    for (const auto& c : cases) {
        EXPECT_EQ(judgeLifetime(c.start, c.end, c.today), c.verdict)
            << c.start << " " << c.end << " " << c.today.toString(Qt::ISODate).toStdString();
    }
    // The boolean form is false for an AfterEnd verdict.
    EXPECT_FALSE(isInLifetime("01012004", "31122004", QDate(2005, 1, 1)));
}

// The stored form zero-pads day and month. The shown form has no leading zero on the day and
// spells out the month.
TEST(Lifetime, StoredAndShownForms) {
    EXPECT_EQ(lifetimeDateText(QDate(2006, 3, 5)), "05032006");
    EXPECT_EQ(lifetimeDateText(QDate(2006, 4, 20)), "20042006");
    EXPECT_EQ(lifetimeDateLabel(QDate(2026, 12, 9)), "9 December 2026");
    EXPECT_EQ(lifetimeDateLabel(QDate(2006, 3, 5)), "5 March 2006");
}

namespace {

// `header` is declared before `dialog`, so it already exists when the dialog is constructed over
// it.
struct LifetimeForm {
    PresentationHeader header;
    LifetimeDialog dialog;
    QCalendarWidget* calStart;
    QCalendarWidget* calEnd;
    // The calendars are looked up by object name. `label` and `click` dereference their lookup
    // without a null check, so a renamed widget crashes the test.
    explicit LifetimeForm(const QDate& today)
        : dialog(header, nullptr, today),
          calStart(dialog.findChild<QCalendarWidget*>("calStart")),
          calEnd(dialog.findChild<QCalendarWidget*>("calEnd")) {}
    QString label(const char* name) { return dialog.findChild<QLabel*>(name)->text(); }
    void click(const char* name) { dialog.findChild<QAbstractButton*>(name)->click(); }
};

}  // namespace

// Moving the start past the end pulls the end along. An end set before the start snaps back to the
// start.
TEST(LifetimeDialog, KeepsTheEndOnOrAfterTheStartAndWritesTheHeaderOnOk) {
    LifetimeForm f(QDate(2006, 1, 1));
    EXPECT_EQ(f.dialog.windowTitle(), "Set Presentation Lifetime");
    EXPECT_EQ(f.calStart->selectedDate(), QDate(2006, 1, 1));
    EXPECT_EQ(f.label("labStartDate"), "1 January 2006");

    f.calStart->setSelectedDate(QDate(2006, 3, 5));
    EXPECT_EQ(f.calEnd->selectedDate(), QDate(2006, 3, 5));  // the end moved up to the start
    EXPECT_EQ(f.label("labEndDate"), "5 March 2006");
    f.calEnd->setSelectedDate(QDate(2006, 1, 1));            // an end before the start goes back
    EXPECT_EQ(f.calEnd->selectedDate(), QDate(2006, 3, 5));
    f.calEnd->setSelectedDate(QDate(2006, 4, 20));
    EXPECT_EQ(f.label("labEndDate"), "20 April 2006");

    // Choosing `optResult1` is what makes OK set `removeWhenExpired`.
    f.click("optResult1");
    f.click("OKButton");
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.header.startDate, "05032006");
    EXPECT_EQ(f.header.endDate, "20042006");
    EXPECT_TRUE(f.header.removeWhenExpired);
}

// Paging from 31 January into February lands on 28 February, and the end follows the start.
TEST(LifetimeDialog, PagingMovesTheDateAndCancelWritesNothing) {
    LifetimeForm f(QDate(2006, 1, 31));
    f.calStart->setCurrentPage(2006, 2);  // February has no 31st
    EXPECT_EQ(f.calStart->selectedDate(), QDate(2006, 2, 28));
    EXPECT_EQ(f.label("labStartDate"), "28 February 2006");
    EXPECT_EQ(f.calEnd->selectedDate(), QDate(2006, 2, 28));

    f.header.startDate = "01012000";
    // `QDialog::Rejected` is 0, the same as a fresh result, so the result is first set to -1 to
    // prove that Cancel really rejects.
    f.dialog.setResult(-1);  // neither accepted nor rejected yet
    // The header is pre-filled here so the test can show that Cancel leaves it as it was.
    f.click("CancelButton");
    EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(f.header.startDate, "01012000");
    EXPECT_EQ(f.header.endDate, "");
    EXPECT_FALSE(f.header.removeWhenExpired);
}
