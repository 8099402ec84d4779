/*
 * Builds the print dialog's widgets and turns their state into a PrintRequest. When Print is
 * clicked, request() reads the combos and the copies field and hands the result to the print
 * callback, and then the dialog closes. Printer Setup changes the shared QPrinter in place, either
 * through the setup_ hook or the system print dialog, while this dialog stays open.
 */
#include "powerpoint/printdialog.h"

#include "ui/formsize.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
// Only a reference to the printer is kept, so the caller's printer must outlive the dialog.
PrintDialog::PrintDialog(int slideCount, bool printLock, QPrinter& printer,
                         std::function<void(const PrintRequest&)> print, QWidget* parent)
    : QDialog(parent), printer_(printer), print_(std::move(print)) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Presentation"));
    if (parent) setWindowIcon(parent->window()->windowIcon());

    auto* label1 = new QLabel(QStringLiteral("Please choose from the options below, then click the 'Print' button."), this);
    auto* frame1 = new QGroupBox(QStringLiteral("Print Options"), this);
    comPrintType_ = new QComboBox(frame1);
    comPrintType_->setObjectName(QStringLiteral("comPrintType"));
    // The order of these items is the index that request() maps: 1 is handouts, 2 notes pages, 3
    // outline, and anything else slides.
    comPrintType_->addItems({QStringLiteral("Slides"), QStringLiteral("Handouts"), QStringLiteral("Notes Pages"),
                             QStringLiteral("Outline View")});
    labHandouts_ = new QLabel(QStringLiteral("Slides per page:"), frame1);
    comHandouts_ = new QComboBox(frame1);
    comHandouts_->setObjectName(QStringLiteral("comHandouts"));
    // Indices 0, 1 and 2 stand for 2, 3 and 6 slides per page, matching byCount in request().
    comHandouts_->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6")});
    comFromSlide_ = new QComboBox(frame1);
    comFromSlide_->setObjectName(QStringLiteral("comFromSlide"));
    comToSlide_ = new QComboBox(frame1);
    comToSlide_->setObjectName(QStringLiteral("comToSlide"));
    // With zero slides both combos stay empty. Their texts then read as 0, giving a range of 0 to
    // 0.
    for (int i = 1; i <= slideCount; ++i) {
        comFromSlide_->addItem(QString::number(i));
        comToSlide_->addItem(QString::number(i));
    }
    comFromSlide_->setCurrentIndex(0);
    comToSlide_->setCurrentIndex(comToSlide_->count() - 1);
    txtCopies_ = new QLineEdit(QStringLiteral("1"), frame1);
    txtCopies_->setObjectName(QStringLiteral("txtCopies"));

    auto* form = new QFormLayout(frame1);
    form->addRow(QStringLiteral("Print what:"), comPrintType_);
    form->addRow(labHandouts_, comHandouts_);
    form->addRow(new QLabel(QStringLiteral("Print range"), frame1));
    form->addRow(QStringLiteral("From slide:"), comFromSlide_);
    form->addRow(QStringLiteral("To slide:"), comToSlide_);
    form->addRow(QStringLiteral("Number of copies:"), txtCopies_);

    printButton_ = new QPushButton(QStringLiteral("Print"), this);
    printButton_->setObjectName(QStringLiteral("PrintButton"));
    printButton_->setDefault(true);
    printerSetupButton_ = new QPushButton(QStringLiteral("Printer Setup"), this);
    printerSetupButton_->setObjectName(QStringLiteral("PrinterSetupButton"));
    // Locking against printing disables only Printer Setup; Print stays enabled.
    printerSetupButton_->setEnabled(!printLock);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton_);
    buttons->addWidget(printerSetupButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(label1);
    all->addWidget(frame1);
    all->addLayout(buttons);

    connect(comPrintType_, &QComboBox::currentIndexChanged, this, [this] { printTypeChosen(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(printerSetupButton_, &QPushButton::clicked, this, [this] { printerSetupClicked(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    // These indices are already 0, so no change signal fires, which is why printTypeChosen is
    // called directly to hide the handouts row at the start.
    comPrintType_->setCurrentIndex(0);
    comHandouts_->setCurrentIndex(0);
    printTypeChosen();
    setFormSize(this);
}

void PrintDialog::printTypeChosen() {
    const bool handouts = comPrintType_->currentIndex() == 1;
    comHandouts_->setVisible(handouts);
    labHandouts_->setVisible(handouts);
}

PrintRequest PrintDialog::request() {
    PrintRequest r;
    switch (comPrintType_->currentIndex()) {
    case 1: {
        const PrintWhat byCount[] = {PrintWhat::Handouts2, PrintWhat::Handouts3, PrintWhat::Handouts6};
        // The clamp keeps an index of -1 from an empty combo inside the table.
        r.what = byCount[std::clamp(comHandouts_->currentIndex(), 0, 2)];
        break;
    }
    case 2: r.what = PrintWhat::NotesPages; break;
    case 3: r.what = PrintWhat::Outline; break;
    // Index 0 and an empty combo's -1 both print slides.
    default: r.what = PrintWhat::Slides; break;
    }
    r.copies = copiesFromText(txtCopies_->text());
    r.from = comFromSlide_->currentText().toInt();
    r.to = comToSlide_->currentText().toInt();
    // A range such as From 5, To 3 becomes 5 to 5. The To combo is moved to match, so the dialog
    // shows what is printed.
    if (r.to < r.from) {
        // Only the first slide of the range is printed.
        comToSlide_->setCurrentIndex(comFromSlide_->currentIndex());
        r.to = r.from;
    }
    return r;
}

void PrintDialog::printClicked() {
    const PrintRequest r = request();
    if (print_) print_(r);
    // The dialog closes after any print, even a failed one, because the callback reports its own
    // failure.
    accept();
}

void PrintDialog::printerSetupClicked() {
    // The printer's own dialog goes over this one, which stays open for the choice that follows.
    if (setup_) {
        // The hook replaces the system dialog and gets the same printer to change.
        setup_(printer_);
    } else {
        QPrintDialog dialog(&printer_, this);
        // Printing to a file is offered alongside the real printers.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.exec();
    }
}

}  // namespace tv
