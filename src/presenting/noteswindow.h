#pragma once
// The notes window: the speaker notes of one slide in a small modal window, with "Close Notes".
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace tv::presenting {

class NotesWindow : public QDialog {
    Q_OBJECT
public:
    // `notes`: the notes read ("" shows the line saying there are none).
    explicit NotesWindow(const QString& notes, QWidget* parent = nullptr);
    QTextEdit* text() const { return text_; }
    QPushButton* closeButton() const { return close_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resizeControls();
    QTextEdit* text_;
    QPushButton* close_;
};

}  // namespace tv::presenting
