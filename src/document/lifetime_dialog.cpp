/*
 * Builds the Set Presentation Lifetime window from two calendar frames and a pair of hide/remove
 * options, and keeps the chosen dates in step while the user works. Each calendar's
 * selectionChanged refreshes its date label and then calls updateEndDate, which pulls the end date
 * up to the start date when it lies earlier. Paging a calendar moves its selection onto the month
 * shown, which in turn fires the same selection handlers. The header is written only in okClicked,
 * so closing any other way leaves it as it was. WidgetLifetimeEditor runs the dialog modally and
 * reports whether OK was pressed.
 */
#include "document/lifetime_dialog.h"

#include "document/dialog_parts.h"
#include "document/lifetime.h"
#include "ui/formsize.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// One date frame: its heading labels, the calendar and the label showing the chosen date.
QGroupBox* dateFrame(QWidget* parent, const QString& title, const QString& frameName, const QString& heading,
                     const QString& prompt, const QString& prefix, QCalendarWidget* calendar, QLabel* dateLabel) {
    // The heading, prompt and prefix labels all share the object name "labPath".
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(frameName);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(makeLabel(heading, QStringLiteral("labPath"), frame));
    layout->addWidget(makeLabel(prompt, QStringLiteral("labPath"), frame));
    // The calendar and date label arrive without a parent; reparenting them to the frame gives the
    // frame ownership, while the dialog keeps its own pointers to them.
    calendar->setParent(frame);
    layout->addWidget(calendar);
    auto* row = new QHBoxLayout;
    row->addWidget(makeLabel(prefix, QStringLiteral("labPath"), frame));
    dateLabel->setParent(frame);
    // Stretch factor 1 gives the date label the row's spare width, and the prefix keeps its
    // natural size.
    row->addWidget(dateLabel, 1);
    layout->addLayout(row);
    return frame;
}

QCalendarWidget* makeCalendar(const QString& objectName) {
    auto* c = new QCalendarWidget;
    c->setObjectName(objectName);
    // Stored years have four digits.
    c->setDateRange(QDate(1000, 1, 1), QDate(9999, 12, 31));
    c->setFont(QFont(QStringLiteral("Arial"), 8));
    return c;
}

}  // namespace

// `today` only seeds the first selection of both calendars; the header's stored start and end
// dates are not read here, only removeWhenExpired.
LifetimeDialog::LifetimeDialog(PresentationHeader& header, QWidget* parent, const QDate& today)
    : QDialog(parent), header_(header) {
    setObjectName(QStringLiteral("frmSetTimeLimits"));
    setWindowTitle(QStringLiteral("Set Presentation Lifetime"));
    takeParentIcon(this, parent);

    calStart_ = makeCalendar(QStringLiteral("calStart"));
    calEnd_ = makeCalendar(QStringLiteral("calEnd"));
    labStartDate_ = makeLabel(QString(), QStringLiteral("labStartDate"), nullptr);
    labEndDate_ = makeLabel(QString(), QStringLiteral("labEndDate"), nullptr);

    auto* intro = makeLabel(
        QStringLiteral("Set the start and end dates for this presentation. The presentation will be hidden until the "
                       "start date is reached. When the end date has passed, the presentation will either be hidden "
                       "or removed permanently depending on the option chosen."),
        QStringLiteral("Label1"), this);
    auto* frame1 = dateFrame(this, QStringLiteral("Start Date"), QStringLiteral("Frame1"),
                             QStringLiteral("Presentation START date."),
                             QStringLiteral("Select the date that you would like this presentation to be available from:"),
                             QStringLiteral("Starts on...."), calStart_, labStartDate_);
    auto* frame2 = dateFrame(this, QStringLiteral("End Date"), QStringLiteral("Frame2"),
                             QStringLiteral("Presentation END date."),
                             QStringLiteral("Select the last date the presentation is available:"),
                             QStringLiteral("Ends on...."), calEnd_, labEndDate_);
    auto* expires = makeLabel(QStringLiteral("When this presentation expires...."), QStringLiteral("labPath"), this);
    auto* optHide = new QRadioButton(QStringLiteral("Hide presentation"), this);
    optHide->setObjectName(QStringLiteral("optResult0"));
    // Only this radio button is kept as a member: both buttons share the dialog as parent, so they
    // are mutually exclusive and its checked state alone decides removeWhenExpired on OK.
    optRemove_ = new QRadioButton(QStringLiteral("Remove permanently"), this);
    optRemove_->setObjectName(QStringLiteral("optResult1"));
    (header.removeWhenExpired ? optRemove_ : optHide)->setChecked(true);

    auto* frames = new QHBoxLayout;
    frames->addWidget(frame1);
    frames->addWidget(frame2);
    auto* options = new QHBoxLayout;
    options->addWidget(expires);
    options->addWidget(optHide);
    options->addWidget(optRemove_);
    const OkCancelRow buttons = makeOkCancelRow(this, true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(frames);
    layout->addLayout(options);
    layout->addLayout(buttons.row);

    // The start calendar opens on today; the end calendar follows it up where it lies before.
    calStart_->setSelectedDate(today);
    calEnd_->setSelectedDate(today);
    // The signals are connected only further down, so these first selections run no handler; the
    // start label is filled here by hand and updateEndDate fills the end label.
    labStartDate_->setText(lifetimeDateLabel(calStart_->selectedDate()));
    updateEndDate();

    // Connected after the initial selection so that startChanged and endChanged do not run during
    // construction.
    connect(calStart_, &QCalendarWidget::selectionChanged, this, &LifetimeDialog::startChanged);
    connect(calEnd_, &QCalendarWidget::selectionChanged, this, &LifetimeDialog::endChanged);
    // currentPageChanged carries the new year and month; the lambda adds which calendar paged, so
    // one method serves both.
    connect(calStart_, &QCalendarWidget::currentPageChanged, this,
            [this](int y, int m) { pageChanged(calStart_, y, m); });
    connect(calEnd_, &QCalendarWidget::currentPageChanged, this,
            [this](int y, int m) { pageChanged(calEnd_, y, m); });
    connect(buttons.ok, &QPushButton::clicked, this, &LifetimeDialog::okClicked);
    setFormSize(this);
}

void LifetimeDialog::startChanged() {
    labStartDate_->setText(lifetimeDateLabel(calStart_->selectedDate()));
    // A start moved past the end drags the end with it: start 10 March with end 5 March makes the
    // end 10 March.
    updateEndDate();
}

void LifetimeDialog::endChanged() {
    labEndDate_->setText(lifetimeDateLabel(calEnd_->selectedDate()));
    // An end picked before the start is put back to the start date by updateEndDate, so the end
    // calendar cannot keep an earlier day.
    updateEndDate();
}

// Paging to another month or year moves the chosen date with it (the same day, or the month's
// last day when it is shorter), so the date shown always belongs to the page on screen.
void LifetimeDialog::pageChanged(QCalendarWidget* calendar, int year, int month) {
    const QDate chosen = calendar->selectedDate();
    // Returning here when the selection already lies on the page also ends the round trip: the
    // setSelectedDate below may page the calendar again and re-enter with the same year and month.
    if (chosen.year() == year && chosen.month() == month) return;
    const QDate first(year, month, 1);
    // Paging from 31 January to February 2024 gives daysInMonth 29, so the selection becomes 29
    // February. The change fires selectionChanged, so the labels and the end-date rule follow.
    calendar->setSelectedDate(QDate(year, month, std::min(chosen.day(), first.daysInMonth())));
}

void LifetimeDialog::updateEndDate() {
    if (calEnd_->selectedDate() < calStart_->selectedDate()) {
        // The blocker keeps endChanged from running again for this correction; the label below is
        // set either way.
        const QSignalBlocker block(calEnd_);
        calEnd_->setSelectedDate(calStart_->selectedDate());
    }
    // This runs whether or not a correction was made, so the end label also matches after a change
    // that only moved the start.
    labEndDate_->setText(lifetimeDateLabel(calEnd_->selectedDate()));
}

void LifetimeDialog::okClicked() {
    // The header keeps dates in the form lifetimeDateText produces.
    header_.startDate = lifetimeDateText(calStart_->selectedDate());
    header_.endDate = lifetimeDateText(calEnd_->selectedDate());
    header_.removeWhenExpired = optRemove_->isChecked();
    // accept ends exec with QDialog::Accepted, which editLifetime reports as true.
    accept();
}

bool WidgetLifetimeEditor::editLifetime(PresentationHeader& header) {
    // The dialog lives on the stack only for the modal exec, and it starts on the current date.
    LifetimeDialog dialog(header, parent_);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tv
