#pragma once
// The running show as the presenter console asks it: the position from the show's office
// process, the notes, links and pictures from the played copy in the office engine. What the copy
// holds does not change while it is played, so what was read once is kept.
//
// The console counts the copy's slides with the black lead-in at S, just before the played range
// (consolemodel.h); the copy itself, the one the office plays, keeps the lead-in at its end, so
// that no slide-number field counts it. Slides asked for are found where the copy keeps them.
#include "platform/office/engine.h"
#include "platform/office/show_office.h"
#include "presenting/consolecontroller.h"

#include <QImage>
#include <QString>

#include <map>
#include <tuple>
#include <utility>

namespace tv::presenting {

class PlayedShow : public ConsoleShow {
public:
    // `S`: where the played range starts in the console's count (the lead-in's place there);
    // `count`: the copy's slide count, its last slide the lead-in. A lost show process sets
    // `lost`, a lost engine `engineLost`; `tempDir` takes the exported pictures.
    PlayedShow(office::OfficeEngine& engine, office::ShowOffice& shows, int S, int count, office::PresentationId copy,
               QString tempDir, bool& lost, bool& engineLost);

    std::optional<int> position() override;
    int slideCount() override { return count_; }
    int firstSlide() override { return S_; }
    void gotoPosition(int p) override { check(shows_.gotoPosition(p)); }
    void next() override { check(shows_.next()); }
    QString notes(int slide) override;
    int shapeCount(int slide) override;
    QString linkAddress(int slide) override;
    // Pictures are exported once and kept while their slide is near the one last asked for.
    QImage picture(int slide, QSize size) override;
    void prepare(int slide, QSize size) override;

    // The copy's slide that the console's slide `slide` is.
    int copySlide(int slide) const { return slide == S_ ? count_ : slide > S_ ? slide - 1 : slide; }

private:
    void check(const office::Result<>& r) {
        if (r.lost()) lost_ = true;
    }
    void checkEngine(const office::Result<>& r) {
        if (r.lost()) engineLost_ = true;
    }
    office::OfficeEngine& engine_;
    office::ShowOffice& shows_;
    int S_, count_;
    office::PresentationId copy_;
    QString temp_;
    bool& lost_;
    bool& engineLost_;
    std::map<int, QString> notes_;
    std::map<int, int> shapes_;
    std::map<int, QString> links_;
    std::map<std::tuple<int, int, int>, QImage> pictures_;  // (slide, width, height)
};

}  // namespace tv::presenting
