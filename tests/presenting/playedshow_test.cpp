// The played show's pictures: each exported once while its slide is near the one shown, made
// ready ahead by prepare, and made again once it has been dropped.
#include "presenting/consolemodel.h"
#include "presenting/playedshow.h"
#include "support/fake_engine.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tv::presenting
