#pragma once
// The About box: the product's name and version, what the program is, a notice, and a button
// that starts the desktop's system information tool.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tv {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const QString& productName, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return lblTitle_; }
    QLabel* versionLabel() const { return lblVersion_; }
    QLabel* descriptionLabel() const { return lblDescription_; }
    QLabel* disclaimerLabel() const { return lblDisclaimer_; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* sysInfoButton() const { return cmdSysInfo_; }

    // System Info: the tool, or a message saying there is none.
    void startSysInfo();

private:
    QString productName_;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QLabel* lblDisclaimer_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
};

// "Version <major>.<minor>.<revision>"
QString versionText();

// Help > About: the box, modal and topmost, between beginModal and endModal.
void showAbout(const QString& productName, QWidget* parent);

}  // namespace tv
