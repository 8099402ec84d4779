#pragma once
// A line of a dialog that shows a text from outside the program: a name or a path, which may be
// far longer than any dialog is wide. It stays on its line and is elided in its middle where its
// room is narrower than the text, so both ends show (a path's folder and its file name); the
// whole text is its tooltip. The width it asks for is bounded whatever the text, so a dialog of a
// set form (formsize.h) keeps the size of its other controls.
#include <QLabel>

namespace tv {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The whole text, and the tooltip with it. Hides QLabel::setText: set the text through this
    // class.
    void setText(const QString& text);
    // What the line shows at its present width: the text, elided in the middle of each line
    // where it is wider.
    QString shownText() const;

    // The text's own width up to kHintCharacters average characters, whatever the text.
    QSize sizeHint() const override;
    // A few characters: the rest of the text elided.
    QSize minimumSizeHint() const override;

    static constexpr int kHintCharacters = 60;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tv
