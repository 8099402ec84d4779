#pragma once
// Answers the next Qt file dialog as a user who types a name into its box and presses Open. A
// dialog that is still up a minute after it was answered (or two minutes after this began, not
// answered) is closed, so a dialog that will not take the name fails the test instead of hanging
// it, however slowly a busy machine runs the test.
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

namespace tvtest {

class TypedFileName {
public:
    explicit TypedFileName(const QString& typed) {
        waited_.start();
        QObject::connect(&poll_, &QTimer::timeout, [this, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog && !answered_) {
                auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                auto* box = dialog->findChild<QDialogButtonBox*>();
                if (!edit || !box || !box->button(QDialogButtonBox::Open)) return;
                answered_ = true;
                answeredAt_ = waited_.elapsed();
                edit->setText(typed);
                box->button(QDialogButtonBox::Open)->click();
            }
            if (waited_.elapsed() > (answered_ ? answeredAt_ + 60000 : 120000)) {
                while (QWidget* w = QApplication::activeModalWidget()) w->close();
            }
        });
        poll_.start(20);
    }
    TypedFileName(const TypedFileName&) = delete;
    TypedFileName& operator=(const TypedFileName&) = delete;

    // Whether a file dialog came up and was given the name.
    bool answered() const { return answered_; }

private:
    QTimer poll_;
    QElapsedTimer waited_;
    bool answered_ = false;
    qint64 answeredAt_ = 0;
};

}  // namespace tvtest
