#pragma once
// A drop host that asks nothing and draws nothing: for drops run over a real engine, where only
// the show, its records and its pictures are looked at. It counts rebuilds and can tell when the
// drop's ending would have drawn the window again.
#include "document/model.h"
#include "powerpoint/showassembler.h"

#include <functional>

namespace tvtest {

class QuietAssemblyHost : public tv::AssemblyHost {
public:
    explicit QuietAssemblyHost(QSize showThumbnail) : showThumbnail_(showThumbnail) {}

    tv::office::PresentationId show;
    int rebuilds = 0;
    std::function<void()> onRedrawAfterDrop;

    tv::office::PresentationId showPresentation() override { return show; }
    QSize showThumbnailSize() override { return showThumbnail_; }
    void clearPreview() override {}
    void setBusy(bool) override {}
    void enableControls(bool) override {}
    void rebuild() override { ++rebuilds; }
    bool templateOfferPending() override { return false; }
    void templateOfferDone() override {}
    std::optional<bool> linkSlides(const QString&) override { return true; }
    void redoShowThumbnails() override {}
    void moveWithinShow(tv::DropState&, int, int) override {}
    void redrawShowCounter() override {}
    void redrawAfterDrop() override {
        if (onRedrawAfterDrop) onRedrawAfterDrop();
    }

private:
    QSize showThumbnail_;
};

// Bank records for the first `count` slides of `deck`, as an opening of a plain deck makes them:
// the source, the slide's place, notes "Notes <i>", no owner and the edit flag "1".
inline void fillBankRecords(tv::DocumentState& doc, const QString& deck, int count) {
    tv::ensureSlideCapacity(doc.bank, count);
    for (int i = 1; i <= count; ++i) {
        tv::SlideRecord& r = doc.bank.slides[std::size_t(i)];
        r.sourcePath = deck;
        r.slideIndex = i;
        r.notes = QStringLiteral("Notes %1").arg(i);
        r.ownerName = r.ownerUserPassword = r.ownerText = r.ownerAdminPassword = tv::kBlank;
        r.slideFlag = QStringLiteral("1");
    }
    doc.bank.pane.count = count;
}

}  // namespace tvtest
