#pragma once
// The "Print Presentation" dialog: what to print (slides, handouts of 2, 3 or 6 a page, notes
// pages, the outline), the range of slides and the number of copies; "Printer Setup" chooses the
// printer. "Print" prints the show on the printer the dialog was given.
#include "powerpoint/showprinter.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace tv {

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // `print` does the printing of a request on `printer` and reports its own failure.
    // `printLock`: the loaded presentation is locked against printing; Printer Setup is off.
    PrintDialog(int slideCount, bool printLock, QPrinter& printer,
                std::function<void(const PrintRequest&)> print, QWidget* parent = nullptr);

    // What "Print" would print now (the range put right as Print puts it).
    PrintRequest request();

    QComboBox* printType() const { return comPrintType_; }
    QComboBox* handouts() const { return comHandouts_; }
    QLabel* handoutsLabel() const { return labHandouts_; }
    QComboBox* fromSlide() const { return comFromSlide_; }
    QComboBox* toSlide() const { return comToSlide_; }
    QLineEdit* copies() const { return txtCopies_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* printerSetupButton() const { return printerSetupButton_; }
    QPushButton* closeButton() const { return closeButton_; }

    // Where Printer Setup asks the user; the default shows the system's printer dialog.
    void setPrinterSetup(std::function<void(QPrinter&)> setup) { setup_ = std::move(setup); }

private:
    void printTypeChosen();
    void printClicked();
    void printerSetupClicked();

    QPrinter& printer_;
    std::function<void(const PrintRequest&)> print_;
    std::function<void(QPrinter&)> setup_;
    QComboBox* comPrintType_ = nullptr;
    QLabel* labHandouts_ = nullptr;
    QComboBox* comHandouts_ = nullptr;
    QComboBox* comFromSlide_ = nullptr;
    QComboBox* comToSlide_ = nullptr;
    QLineEdit* txtCopies_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* printerSetupButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace tv
