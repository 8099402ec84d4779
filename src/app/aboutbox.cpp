/*
 * Builds and shows the program's About dialog: an icon taken from the parent window, the product
 * name, a version line, a description naming the office program, a notice with a trademark line,
 * and the OK and System Info buttons. Text is composed with \r as the line break and converted to
 * \n before it reaches a label. showAbout runs the dialog modally between beginModal and endModal,
 * kept on top of other windows. The System Info button shows a message over the still-open box
 * when the system information tool cannot be started.
 */
#include "app/aboutbox.h"

#include "app/appcontext.h"
#include "platform/messagebox.h"
#include "platform/office/engine.h"
#include "platform/sysinfo.h"
#include "ui/formsize.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// The \r breaks are turned into newlines by toPlain. The office program's name is inserted at run
// time.
QString credits() {
    return QStringLiteral(
        "Builds and gives presentations out of slides you already have: a library of decks, "
        "a bank of their slides, a show assembled by dragging, groups and passwords, and a "
        "presenter console on a second monitor.\r"
        "The presentation work is done by ") +
           office::officeProgramName() + QStringLiteral(", run privately by the program.");
}

QString notice() {
    return QStringLiteral(
        "This program is provided as it is, without warranty of any kind. Keep copies of the "
        "presentations you care about.\r");
}

// The text is taken by value, so every \r is replaced in the copy and the caller's string is left
// as it was.
QString toPlain(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// The sunken horizontal rule is parented to the dialog, which owns and deletes it.
QFrame* line(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

// With constants 2, 5 and 1 this gives "Version 2.5.1".
QString versionText() {
    return QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

AboutBox::AboutBox(const QString& productName, QWidget* parent) : QDialog(parent), productName_(productName) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("About ") + productName);
    // The icon comes from the parent's top-level window. Without a parent, the window icon is left
    // unset and picIcon stays empty.
    if (parent) setWindowIcon(parent->window()->windowIcon());

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    if (parent) picIcon->setPixmap(parent->window()->windowIcon().pixmap(48, 48));
    lblTitle_ = new QLabel(productName, this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle_->font();
    // The title font is 1.6 times the default size, so 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle_->setFont(big);
    lblVersion_ = new QLabel(versionText(), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    // The two trailing \r become two newlines, which leaves blank space under the description.
    lblDescription_ = new QLabel(toPlain(credits() + QStringLiteral("\r\r")), this);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->setWordWrap(true);
    // The program's own notice, an empty line, then the trademark line.
    lblDisclaimer_ = new QLabel(
        toPlain(notice() + QStringLiteral("\r") +
                QStringLiteral("Microsoft Windows™, Microsoft Office™, Microsoft Word™, Microsoft Excel™") +
                QStringLiteral(" ") +
                QStringLiteral("and Microsoft Internet Explorer™ are trademarks of Microsoft Inc.")),
        this);
    lblDisclaimer_->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer_->setWordWrap(true);
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed when the user hits Enter.
    cmdOK_->setDefault(true);
    cmdSysInfo_ = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));

    // The icon spans both rows beside the title and version, and column 1 stretches. In the bottom
    // row the disclaimer takes the spare width, and the buttons are stacked at the top by the
    // stretch.
    auto* top = new QGridLayout;
    top->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(lblTitle_, 0, 1);
    top->addWidget(lblVersion_, 1, 1);
    top->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdSysInfo_);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer_, 1);
    bottom->addLayout(buttons);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(lblDescription_);
    all->addWidget(line(this));
    all->addLayout(bottom);
    setMinimumWidth(480);

    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &AboutBox::startSysInfo);
    setFormSize(this);
}

void AboutBox::startSysInfo() {
    // When the system information tool starts, nothing else is done.
    if (startSystemInfo()) return;
    // Over the box, which stays open: no second modal bracket.
    messageBoxes().show({QStringLiteral("System Information Is Unavailable At This Time"), productName_,
                         MsgIcon::None, MsgButtons::Ok});
}

void showAbout(const QString& productName, QWidget* parent) {
    AboutBox box(productName, parent);
    // exec blocks until the box closes; the box lives on the stack and is destroyed when showAbout
    // returns.
    beginModal();
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
    endModal();
}

}  // namespace tv
