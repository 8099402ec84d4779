#pragma once
// The linking question: slides of a Word document ("doc"), an Excel workbook ("xls") or a web page
// ("htm") can be linked to their source when they are added to the show. The user is asked once
// per kind; "Apply to every ..." remembers the answer for that kind for the rest of the run, until
// "Reset Linking Option". The answers are never saved.
#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;

namespace tv {

struct LinkAnswers {
    bool docLink = false, docRemember = false;
    bool xlsLink = false, xlsRemember = false;
    bool webLink = false, webRemember = false;

    // The remembered answer for a kind; nothing when the user is to be asked (or the kind is none
    // of the three).
    std::optional<bool> remembered(const QString& docType) const;
    // The kind's answer as the caller reads it after the question.
    bool link(const QString& docType) const;
    // An answer: the kind's link flag, and whether it is remembered.
    void answer(const QString& docType, bool link, bool remember);
    bool anyRemembered() const { return docRemember || xlsRemember || webRemember; }
    // "Reset Linking Option": every kind is asked again; the link flags stay.
    void forget() { docRemember = xlsRemember = webRemember = false; }
};

// The texts of the question for a kind.
struct LinkPromptTexts {
    QString question;  // "You may link this slide to the original <K> so it can be opened ..."
    QString linkButton;  // "Link to original <K>"
    QString applyBox;    // "Apply to every <S> you later drag into your presentation"
};
LinkPromptTexts linkPromptTexts(const QString& docType);

// The question window "Links". It is kept for the run, so its check box keeps its state between
// questions.
class LinkDialog : public QDialog {
public:
    explicit LinkDialog(QWidget* parent = nullptr);
    enum class Choice { None, Link, NoLink };
    // Asks for a kind; None when the window was closed without either button.
    Choice ask(const QString& docType);
    bool applyTicked() const;
    QCheckBox* applyBox() const { return apply_; }

private:
    QLabel* question_ = nullptr;
    class QPushButton* link_ = nullptr;
    class QPushButton* noLink_ = nullptr;
    QCheckBox* apply_ = nullptr;
    Choice choice_ = Choice::None;
};

}  // namespace tv
