#pragma once
// The main window as the window tests meet it: a program folder of their own with the skin staged
// in it, the application context read from there, and windows loaded, shown and set up as on their
// first activation.
#include "app/appcontext.h"
#include "app/mainwindow.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tvtest {

// Loads the window (the library-root question taking the suggestion), then shows it at `size` and
// sets it up as its first activation does; whether it loaded (a window that did not is not shown).
bool loadAndShow(tv::MainWindow& window, QSize size = QSize(1400, 900));

class WindowSuite : public ::testing::Test {
protected:
    // Stages the skin in `dir` and reads the context from there.
    void SetUp() override;

    // A window over a fake engine of its own with "deck.ppt" of `slides` slides ("Slide 1" ...,
    // slide i with notes[i - 1] when given) from the library's Powerpoint Presentations open in
    // the bank.
    std::unique_ptr<tv::MainWindow> windowWithDeck(int slides, const QStringList& notes = {});

    QTemporaryDir dir;
    QString appPath;
    tv::AppContext context;
};

}  // namespace tvtest
