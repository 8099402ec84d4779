#pragma once
// The bank host of the benchmarks that open decks into the bank: it draws nothing, asks nothing
// (a password question is cancelled) and says a lost engine on stderr under the benchmark's name.
#include "document/document_ui.h"
#include "document/passwords.h"
#include "powerpoint/bankopener.h"
#include "ui/pleasewait.h"

#include <cstdio>
#include <functional>

namespace tvbench {

class QuietBankHost : public tv::BankHost, public tv::DocumentUi, public tv::PasswordDialogs {
public:
    explicit QuietBankHost(const char* bench) : bench_(bench) {}
    QString selectedLibraryPath() override { return {}; }
    void setWaitPointer(bool) override {}
    void bankCleared() override {}
    void redrawScreen() override {
        if (onRedraw) onRedraw();
    }
    int bankPageSlots() override { return pageSlots; }
    void applyAccessLevel() override {}
    void rebuild() override { std::fprintf(stderr, "%s: the engine was lost\n", bench_); }
    void addFileToLibrary(const QString&, const QString&) override {}
    tv::office::PresentationId showPresentation() override { return show; }
    tv::DocumentUi& documentUi() override { return *this; }
    tv::PasswordDialogs& passwordDialogs() override { return *this; }
    void drawPane(tv::Pane) override {}
    void redrawBackground() override {}
    void setGroupsMenuVisible(bool) override {}
    void setAdminMenusVisible(bool) override {}
    void closeBankPresentation() override {}
    bool busyShown() const override { return tv::busyShown(); }
    void showPleaseWait() override { tv::showPleaseWait(); }
    bool updatePleaseWait(const QString& m, const QString& p, int d, int t) override {
        return tv::updatePleaseWait(m, p, d, t) != 0;
    }
    void hidePleaseWait() override { tv::hidePleaseWait(); }
    void enterPassword(const tv::PresentationHeader&, tv::AccessState& a, tv::DocumentUi&) override {
        a.dialogCancelled = true;
    }
    void setPassword(tv::PresentationHeader&, tv::AccessState& a) override { a.dialogCancelled = true; }

    tv::office::PresentationId show;
    std::function<void()> onRedraw;
    // The bank of a maximised window on a 1920 x 1080 screen at the default thumbnail size:
    // seven columns of five rows.
    int pageSlots = 35;

private:
    const char* bench_;
};

}  // namespace tvbench
