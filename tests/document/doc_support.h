#pragma once
// Fixtures of the document suite: a main window that records what it was asked to do, password
// dialogs answered from a script, and a model filled with slides.
#include "document/document_ui.h"
#include "document/model.h"
#include "document/passwords.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace doctest {

class RecordingUi : public tv::DocumentUi {
public:
    void drawPane(tv::Pane pane) override { drawn.push_back(pane); }
    void redrawScreen() override { ++screenRedraws; }
    void redrawBackground() override { ++backgroundRedraws; }
    void setGroupsMenuVisible(bool visible) override { groupsMenuVisible = visible; }
    void setAdminMenusVisible(bool visible) override { adminMenusVisible = groupsMenuVisible = visible; }
    void closeBankPresentation() override { ++bankClosed; }
    bool busyShown() const override { return busy; }
    void showPleaseWait() override { busy = true; }
    bool updatePleaseWait(const QString&, const QString&, int, int) override { ++progressUpdates; return false; }
    void hidePleaseWait() override { busy = false; }

    std::vector<tv::Pane> drawn;
    int screenRedraws = 0;
    int backgroundRedraws = 0;
    std::optional<bool> groupsMenuVisible;
    std::optional<bool> adminMenusVisible;
    int bankClosed = 0;
    bool busy = false;
    int progressUpdates = 0;
};

// Types the given texts into Enter Password one after another; nothing stands for Cancel.
// Every text goes through the dialog's own OK logic, so a wrong one is refused as in the window.
class ScriptedPasswordDialogs : public tv::PasswordDialogs {
public:
    ScriptedPasswordDialogs& type(const QString& text) { entries.push_back(text); return *this; }
    ScriptedPasswordDialogs& cancel() { entries.push_back(std::nullopt); return *this; }

    void enterPassword(const tv::PresentationHeader& header, tv::AccessState& access, tv::DocumentUi& ui) override {
        ++enterShown;
        while (true) {
            if (entries.empty()) {
                ADD_FAILURE() << "the password dialog was shown with no answer left";
                access.dialogCancelled = true;
                return;
            }
            const std::optional<QString> entry = entries.front();
            entries.pop_front();
            if (!entry) {
                access.dialogCancelled = true;
                return;
            }
            if (tv::acceptEnteredPassword(*entry, header, access, ui)) return;
        }
    }
    void setPassword(tv::PresentationHeader&, tv::AccessState& access) override {
        ADD_FAILURE() << "Set Password was not expected";
        access.dialogCancelled = true;
    }

    std::deque<std::optional<QString>> entries;
    int enterShown = 0;
};

// A model as the main window's load leaves it, with `showSlides` unprotected slides in the show.
inline tv::DocumentState makeState(int showSlides = 0, int bankSlides = 0) {
    tv::DocumentState s;
    tv::allocateModel(s);
    auto fill = [](tv::PaneModel& p, int n, const QString& prefix) {
        tv::ensureSlideCapacity(p, n);
        p.pane.count = n;
        for (int i = 1; i <= n; ++i) {
            tv::SlideRecord& r = p.slides[static_cast<std::size_t>(i)];
            r.sourcePath = QStringLiteral("/library/%1.ppt").arg(prefix);
            r.slideIndex = i;
            r.ownerName = r.ownerUserPassword = r.ownerText = r.ownerAdminPassword = tv::kBlank;
            r.slideFlag = QStringLiteral("1");
        }
    };
    fill(s.show, showSlides, QStringLiteral("show"));
    fill(s.bank, bankSlides, QStringLiteral("bank"));
    return s;
}

inline void select(tv::PaneModel& p, std::initializer_list<int> slides) {
    for (int i : slides) p.selected[static_cast<std::size_t>(i)] = true;
}

}  // namespace doctest

#include "document/kvp_file.h"
#include "support/test_util.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <random>

namespace doctest {

inline QByteArray randomBytes(qsizetype n, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (char& c : b) c = static_cast<char>(rng() & 0xFF);
    return b;
}

// Writes `presentation` as the working copy and encodes the show of `state` into a ".kvp".
inline QString writeKvp(tv::DocumentState& state, const QByteArray& presentation, const QTemporaryDir& dir,
                        const QString& name = QStringLiteral("deck.kvp")) {
    const QString ppt = dir.filePath(QStringLiteral("tmpa7.bmp"));
    EXPECT_TRUE(tvtest::writeAll(ppt, presentation));
    const QString kvp = dir.filePath(name);
    EXPECT_EQ(tv::encodePresentation(state, ppt, kvp), 0);
    return kvp;
}

// A show of `slides` slides whose header is protected by the given name and passwords.
inline tv::DocumentState protectedShow(int slides, const QString& name, const QString& user, const QString& admin) {
    tv::DocumentState s = makeState(slides);
    s.presentationHeader.name = name;
    s.presentationHeader.userPassword = user;
    s.presentationHeader.adminPassword = admin;
    return s;
}

}  // namespace doctest
