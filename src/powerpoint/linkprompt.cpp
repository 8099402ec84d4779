/*
 * Holds the link answer for each kind, builds the question texts for a kind, and shows the modal
 * "Links" window. LinkDialog::ask fills the window from linkPromptTexts, runs it modally and
 * returns the button that closed it; applyTicked then reads the check box. LinkAnswers::answer
 * stores a kind's choice and whether it is remembered, and remembered and link read them back.
 * Kinds other than "doc", "xls" and "htm" are never stored or remembered, and link reports true
 * for them.
 */
#include "powerpoint/linkprompt.h"

#include "ui/formsize.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

// A link flag is given only while its remember flag is set: with docLink true but docRemember
// false, "doc" gives nothing, so the user is asked again.
std::optional<bool> LinkAnswers::remembered(const QString& t) const {
    if (t == QLatin1String("doc")) return docRemember ? std::optional<bool>(docLink) : std::nullopt;
    if (t == QLatin1String("xls")) return xlsRemember ? std::optional<bool>(xlsLink) : std::nullopt;
    if (t == QLatin1String("htm")) return webRemember ? std::optional<bool>(webLink) : std::nullopt;
    return std::nullopt;
}

bool LinkAnswers::link(const QString& t) const {
    if (t == QLatin1String("doc")) return docLink;
    if (t == QLatin1String("xls")) return xlsLink;
    if (t == QLatin1String("htm")) return webLink;
    // Any other kind, including an empty one, reads as linked.
    return true;
}

// An unknown kind changes nothing here.
void LinkAnswers::answer(const QString& t, bool linkIt, bool remember) {
    if (t == QLatin1String("doc")) {
        docLink = linkIt;
        docRemember = remember;
    } else if (t == QLatin1String("xls")) {
        xlsLink = linkIt;
        xlsRemember = remember;
    } else if (t == QLatin1String("htm")) {
        webLink = linkIt;
        webRemember = remember;
    }
}

LinkPromptTexts linkPromptTexts(const QString& t) {
    QString k, s;
    if (t == QLatin1String("doc")) {
        k = s = QStringLiteral("Word page");
    } else if (t == QLatin1String("xls")) {
        k = s = QStringLiteral("Excel Spreadsheet");
    } else {
        k = QStringLiteral("web page (requires Internet connection)");
        s = QStringLiteral("Web page");
    }
    return {QStringLiteral("You may link this slide to the original ") + k +
                QStringLiteral(" so it can be opened with a single click during a presentation.  Please choose an "
                               "option below."),
            QStringLiteral("Link to original ") + k,
            QStringLiteral("Apply to every ") + s + QStringLiteral(" you later drag into your presentation")};
}

LinkDialog::LinkDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Links"));
    setObjectName(QStringLiteral("frmLink"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    question_ = new QLabel(this);
    question_->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("Note: If you are dragging multiple slides to your custom presentation, this "
                                           "option will apply to all of those selected slides"),
                            this);
    note->setWordWrap(true);
    link_ = new QPushButton(QStringLiteral("Link to Document"), this);
    link_->setObjectName(QStringLiteral("butLink"));
    noLink_ = new QPushButton(QStringLiteral("Do Not Link"), this);
    noLink_->setObjectName(QStringLiteral("butNoLink"));
    // This text is only the starting one; ask replaces it with the kind's own text.
    apply_ = new QCheckBox(QStringLiteral("Apply to every document"), this);
    apply_->setObjectName(QStringLiteral("chkApply"));
    layout->addWidget(question_);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(link_);
    buttons->addWidget(noLink_);
    layout->addLayout(buttons);
    layout->addWidget(apply_);
    // Each button sets choice_ before accepting, so a window closed another way keeps the None
    // that ask set.
    connect(link_, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Link;
        accept();
    });
    connect(noLink_, &QPushButton::clicked, this, [this] {
        choice_ = Choice::NoLink;
        accept();
    });
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFormSize(this);
}

LinkDialog::Choice LinkDialog::ask(const QString& docType) {
    const LinkPromptTexts texts = linkPromptTexts(docType);
    question_->setText(texts.question);
    link_->setText(texts.linkButton);
    apply_->setText(texts.applyBox);
    // The window is reused, so without this reset a window closed from its title bar would return
    // the previous question's choice.
    choice_ = Choice::None;
    exec();
    return choice_;
}

bool LinkDialog::applyTicked() const { return apply_->isChecked(); }

}  // namespace tv
