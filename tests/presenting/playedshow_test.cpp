// The played show's pictures: each exported once while its slide is near the one shown, made
// ready ahead by prepare, and made again once it has been dropped.
#include "presenting/consolemodel.h"
#include "presenting/playedshow.h"
#include "support/fake_engine.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace tv::presenting {
namespace {

// The show's office process is not asked for pictures.
class NoShowOffice : public office::ShowOffice {
    static office::Result<> no() { return office::Result<>::failure(QStringLiteral("not here")); }

public:
    office::Result<> start() override { return no(); }
    bool isAlive() override { return false; }
    office::Result<> quit() override { return {}; }
    qint64 processId() override { return 0; }
    office::Result<> openShow(const QString&) override { return no(); }
    office::Result<QString> documentTitle() override { return no(); }
    office::Result<int> slideCount() override { return no(); }
    office::Result<> configure(const office::ShowSettings&) override { return no(); }
    office::Result<> startShow() override { return no(); }
    office::Result<bool> running() override { return no(); }
    office::Result<int> position() override { return no(); }
    office::Result<> gotoPosition(int) override { return no(); }
    office::Result<> next() override { return no(); }
    office::Result<> previous() override { return no(); }
    office::Result<> endShow() override { return no(); }
    office::Result<> closeShow() override { return no(); }
    office::Result<> openEditor(const QString&, int, const office::EditorWindow&) override { return no(); }
    office::Result<bool> editorOpen() override { return no(); }
    office::Result<> editorSaved() override { return no(); }
    bool editorChangesLost() override { return false; }
    office::Result<QList<int>> editorOrigins() override { return no(); }
};

TEST(PlayedShow, PicturesAreExportedOnceWhileTheirSlideIsNear) {
    tvtest::FakeOfficeEngine engine;
    ASSERT_TRUE(engine.start());
    const auto copy = engine.add();
    ASSERT_TRUE(copy);
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(engine.addSlide(*copy, i));
        ASSERT_TRUE(engine.setSlideBackground(*copy, i, QColor(20 * i, 0, 0)));
    }
    QTemporaryDir temp;
    NoShowOffice shows;
    bool lost = false, engineLost = false;
    PlayedShow show(engine, shows, 1, 12, *copy, temp.path(), lost, engineLost);
    const QSize large(ConsoleGeometry::kCurrentW, ConsoleGeometry::kCurrentH);
    const QSize small(ConsoleGeometry::kNextW, ConsoleGeometry::kNextH);

    const QImage first = show.picture(3, large);
    ASSERT_EQ(first.size(), large);
    EXPECT_EQ(show.picture(3, large), first);
    EXPECT_EQ(engine.exportCount(), 1);
    EXPECT_EQ(show.picture(3, small).size(), small) << "each size is a picture of its own";
    EXPECT_EQ(engine.exportCount(), 2);

    show.prepare(4, large);
    EXPECT_EQ(engine.exportCount(), 3);
    const QImage ahead = show.picture(4, large);
    EXPECT_EQ(engine.exportCount(), 3) << "a prepared picture is not exported again";
    EXPECT_GT(QColor(ahead.pixel(10, 10)).red(), QColor(first.pixel(10, 10)).red()) << "slide 4 is not slide 3";

    // Far along the show the early pictures are dropped, and made again when asked for.
    (void)show.picture(10, large);
    EXPECT_EQ(engine.exportCount(), 4);
    EXPECT_EQ(show.picture(3, large).size(), large);
    EXPECT_EQ(engine.exportCount(), 5);
    EXPECT_FALSE(lost);
    EXPECT_FALSE(engineLost);
}

// The console counts the black lead-in at S; the copy keeps it at its end, where it moves no
// slide's number field. Every slide the console asks for is read from where the copy keeps it:
// the deck's slide 3 is the console's 4 when the range starts at 3, and shows its own number.
TEST(PlayedShow, TheConsolesSlidesAreReadWhereTheCopyKeepsThem) {
    // The copy of a deck of 5 played from slide 3: slides 1..5, the closing slide 6, the lead-in 7.
    tvtest::FakeOfficeEngine engine;
    ASSERT_TRUE(engine.start());
    const auto copy = engine.add();
    ASSERT_TRUE(copy);
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(engine.addSlide(*copy, i));
        ASSERT_TRUE(engine.setSlideBackground(*copy, i, QColor(30 * i, 0, 0)));
        ASSERT_TRUE(engine.setNotesText(*copy, i, QStringLiteral("copy slide %1").arg(i)));
    }
    QTemporaryDir temp;
    NoShowOffice shows;
    bool lost = false, engineLost = false;
    PlayedShow show(engine, shows, 3, 7, *copy, temp.path(), lost, engineLost);
    const QSize large(ConsoleGeometry::kCurrentW, ConsoleGeometry::kCurrentH);
    struct Case {
        int console;  // the console's slide
        int copy;     // the copy's slide it is
    };
    const Case cases[] = {
        {1, 1}, {2, 2},  // before the range: where they are
        {3, 7},          // the lead-in, at the copy's end
        {4, 3}, {5, 4}, {6, 5},  // the range: the deck's own slides
        {7, 6},          // the closing slide
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show.notes(c.console), QStringLiteral("copy slide %1").arg(c.copy)) << "console slide " << c.console;
        const QImage picture = show.picture(c.console, large);
        ASSERT_FALSE(picture.isNull()) << "console slide " << c.console;
        EXPECT_NEAR(QColor(picture.pixel(10, 10)).red(), 30 * c.copy, 10) << "console slide " << c.console;
    }
    EXPECT_FALSE(lost);
    EXPECT_FALSE(engineLost);
}

// The console reads the show's position every cycle: one call of the show's office a read, which
// says the position, or fails once the show has ended, or finds the office lost.
TEST(PlayedShow, EachPositionReadIsOneCallOfTheShowsOffice) {
    class Answering : public NoShowOffice {
    public:
        office::Result<bool> running() override {
            ++calls;
            if (answer.lost()) return office::Result<bool>(answer);
            return answer.ok();
        }
        office::Result<int> position() override {
            ++calls;
            return answer;
        }
        office::Result<int> answer{0};
        int calls = 0;
    };
    struct Case {
        const char* what;
        office::Result<int> answer;
        std::optional<int> position;
        bool lost;
    };
    const Case cases[] = {
        {"a running show", office::Result<int>(4), 4, false},
        {"an ended show", office::Result<int>::failure(QStringLiteral("no slide show is running")), std::nullopt, false},
        {"a lost office", office::Result<int>::lostEngine(QStringLiteral("gone")), std::nullopt, true},
    };
    tvtest::FakeOfficeEngine engine;
    ASSERT_TRUE(engine.start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answering shows;
        shows.answer = c.answer;
        bool lost = false, engineLost = false;
        PlayedShow show(engine, shows, 1, 7, office::PresentationId{}, QString(), lost, engineLost);
        EXPECT_EQ(show.position(), c.position);
        EXPECT_EQ(shows.calls, 1);
        EXPECT_EQ(lost, c.lost);
    }
}

}  // namespace
}  // namespace tv::presenting
