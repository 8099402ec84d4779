#pragma once
// "Set Presentation Lifetime": the start and end dates of the open custom presentation and
// whether it is hidden or removed once it has expired. No command of the program opens it yet;
// it writes startDate, endDate and removeWhenExpired of the header it is given on OK.
#include "document/presentation_header.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QRadioButton;

namespace tv {

class LifetimeDialog : public QDialog {
    Q_OBJECT
public:
    LifetimeDialog(PresentationHeader& header, QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // The end date is kept on or after the start date.
    void updateEndDate();

private:
    void startChanged();
    void endChanged();
    void pageChanged(QCalendarWidget* calendar, int year, int month);
    void okClicked();

    PresentationHeader& header_;
    QCalendarWidget* calStart_;
    QCalendarWidget* calEnd_;
    QLabel* labStartDate_;
    QLabel* labEndDate_;
    QRadioButton* optRemove_;
};

// The lifetime editor as a command would reach it; true when OK wrote the header.
class LifetimeEditor {
public:
    virtual ~LifetimeEditor() = default;
    virtual bool editLifetime(PresentationHeader& header) = 0;
};

class WidgetLifetimeEditor : public LifetimeEditor {
public:
    explicit WidgetLifetimeEditor(QWidget* parent) : parent_(parent) {}
    bool editLifetime(PresentationHeader& header) override;

private:
    QWidget* parent_;
};

}  // namespace tv
