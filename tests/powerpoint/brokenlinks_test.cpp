// Links to files that are gone, found in the show and pointed at files the user browses for.
#include "powerpoint/brokenlinks.h"
#include "support/fake_engine.h"
#include "support/scripted_files.h"
#include "support/test_util.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

using tv::BrokenLink;
using tv::BrokenLinksView;
using tv::office::ClickAction;
using tv::office::ClickKind;
using tv::office::PresentationId;

TEST(BrokenLinks, OnlyLocalFilesAreLinkedFiles) {
    const struct {
        const char* address;
        const char* file;
    } cases[] = {
        {"/home/u/report.doc", "/home/u/report.doc"},
        {"file:///home/u/report.doc", "/home/u/report.doc"},
        {"C:\\Docs\\report.doc", "C:\\Docs\\report.doc"},
        {"d:/docs/report.xls", "d:/docs/report.xls"},
        {"http://example.com/report.doc", ""},
        {"https://example.com/", ""},
        {"mailto:someone@example.com", ""},
        {"report.doc", ""},
        {"  ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::linkedFilePath(c.address), QString(c.file)) << c.address;
}

// A show of two slides: on the first a text box, a link to a file that exists and one to a file
// that is gone; on the second a hidden link to a gone file, a web link and a program link to a
// drive path.
struct LinkedShow {
    QTemporaryDir dir;
    tvtest::FakeOfficeEngine engine;
    PresentationId show;
    QString present, gone;
    LinkedShow() {
        EXPECT_TRUE(engine.start().ok());
        show = *engine.add();
        present = dir.path() + "/present.doc";
        gone = dir.path() + "/gone.doc";
        EXPECT_TRUE(tvtest::writeAll(present, "doc"));
        EXPECT_TRUE(engine.addSlide(show, 1).ok());
        EXPECT_TRUE(engine.addSlide(show, 2).ok());
        EXPECT_TRUE(engine.addTextBox(show, 1, {0, 0, 100, 20}, "Title").ok());
        link(1, {ClickKind::Hyperlink, present});
        link(1, {ClickKind::Hyperlink, gone});
        const int hidden = link(2, {ClickKind::Hyperlink, gone});
        EXPECT_TRUE(engine.setShapeVisible(show, 2, hidden, false).ok());
        link(2, {ClickKind::Hyperlink, "http://example.com/gone.doc"});
        link(2, {ClickKind::RunProgram, "C:\\Docs\\sheet.xls"});
    }
    int link(int slide, const ClickAction& action) {
        const int shape = *engine.addRectangle(show, slide, {0, 30, 50, 50}, Qt::gray);
        EXPECT_TRUE(engine.setClickAction(show, slide, shape, action).ok());
        return shape;
    }
    QString address(int slide, int shape) { return (*engine.shapes(show, slide))[shape - 1].click.address; }
};

TEST(BrokenLinks, VisibleLinksToLocalFilesThatAreGoneAreFound) {
    LinkedShow s;
    const auto found = tv::findBrokenLinks(s.engine, s.show, 2);
    ASSERT_TRUE(found.ok()) << found.message().toStdString();
    EXPECT_EQ(*found, (QList<BrokenLink>{{1, 3, s.gone}, {2, 3, "C:\\Docs\\sheet.xls"}}));

    s.engine.failNext("shapes");
    EXPECT_FALSE(tv::findBrokenLinks(s.engine, s.show, 2).ok()) << "a failed query is no empty list";
}

// Answers the window's questions from a script.
struct ScriptedView : BrokenLinksView {
    std::deque<Choice> choices;
    std::deque<QString> files;
    std::vector<std::pair<QStringList, int>> asked;
    std::vector<QString> browsed;
    Choice ask(const QStringList& missing, int current) override {
        asked.emplace_back(missing, current);
        if (choices.empty()) return Choice::Cancel;
        const Choice c = choices.front();
        choices.pop_front();
        return c;
    }
    QString browse(const QString& missing) override {
        browsed.push_back(missing);
        if (files.empty()) return {};
        const QString f = files.front();
        files.pop_front();
        return f;
    }
};

TEST(BrokenLinks, BrowsingPointsEveryLinkToTheFileAtTheChosenOneAndSkipGoesOn) {
    LinkedShow s;
    // The gone file is linked twice.
    const int again = s.link(2, {ClickKind::Hyperlink, s.gone});
    const QList<BrokenLink> links = *tv::findBrokenLinks(s.engine, s.show, 2);
    ASSERT_EQ(links.size(), 3);

    ScriptedView view;
    using C = BrokenLinksView::Choice;
    // Browse, no file chosen (asked again); Browse with a file; Skip the drive path.
    view.choices = {C::Browse, C::Browse, C::Skip};
    view.files = {"", s.present};
    const auto fixed = tv::fixBrokenLinks(s.engine, s.show, links, view);
    ASSERT_TRUE(fixed.ok());
    EXPECT_EQ(*fixed, 2);
    EXPECT_EQ(s.address(1, 3), s.present);
    EXPECT_EQ(s.address(2, again), s.present);
    EXPECT_EQ(s.address(2, 3), "C:\\Docs\\sheet.xls") << "skipped";
    EXPECT_EQ((*s.engine.shapes(s.show, 1))[2].click.kind, ClickKind::Hyperlink) << "the action's kind stays";
    ASSERT_EQ(view.asked.size(), 3u);
    EXPECT_EQ(view.asked[0], std::make_pair(QStringList{s.gone, "C:\\Docs\\sheet.xls"}, 0)) << "each file once";
    EXPECT_EQ(view.asked[2], std::make_pair(QStringList{"C:\\Docs\\sheet.xls"}, 0)) << "the fixed file left the list";
    EXPECT_EQ(view.browsed.front(), s.gone);
}

// A show takes a slide's source link from its "linkpath" tag: a link fixed there is fixed in the
// tag too. Links that are no slide's source link (not the second of two shapes, or no picture)
// keep their slide's tag as it was.
TEST(BrokenLinks, ASlidesSourceLinkIsFixedWithItsTagOtherLinksWithoutIt) {
    QTemporaryDir dir;
    tvtest::FakeOfficeEngine engine;
    ASSERT_TRUE(engine.start().ok());
    const PresentationId show = *engine.add();
    const QString gone = dir.path() + "/old/report.doc", moved = dir.path() + "/new/report.doc";
    QImage(20, 10, QImage::Format_RGB32).save(dir.path() + "/icon.png");
    ASSERT_TRUE(tvtest::writeAll(dir.path() + "/present.doc", "doc"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/new") && tvtest::writeAll(moved, "doc"));
    const auto linkedSlide = [&](int slide, bool picture, bool third) {
        ASSERT_TRUE(engine.addSlide(show, slide).ok());
        ASSERT_TRUE(engine.addRectangle(show, slide, {0, 0, 720, 540}, Qt::white).ok());
        const auto link = picture ? engine.addPicture(show, slide, dir.path() + "/icon.png", {0, 0, 167, 29})
                                  : engine.addRectangle(show, slide, {0, 0, 167, 29}, Qt::gray);
        ASSERT_TRUE(link.ok());
        ASSERT_TRUE(engine.setClickAction(show, slide, *link, {ClickKind::Hyperlink, gone}).ok());
        if (third) {
            ASSERT_TRUE(engine.addTextBox(show, slide, {0, 100, 100, 20}, "more").ok());
        }
        ASSERT_TRUE(engine.setSlideTag(show, slide, "LinkPath", gone).ok());
    };
    linkedSlide(1, true, false);   // a page and its link picture: the source link
    linkedSlide(2, false, false);  // the second shape is no picture
    linkedSlide(3, true, true);    // three shapes
    const QList<BrokenLink> links = *tv::findBrokenLinks(engine, show, 3);
    ASSERT_EQ(links.size(), 3);

    ScriptedView view;
    view.choices = {BrokenLinksView::Choice::Browse};
    view.files = {moved};
    const auto fixed = tv::fixBrokenLinks(engine, show, links, view);
    ASSERT_TRUE(fixed.ok()) << fixed.message().toStdString();
    EXPECT_EQ(*fixed, 3);
    const struct {
        int slide;
        const QString& tag;
    } expected[] = {{1, moved}, {2, gone}, {3, gone}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slide);
        EXPECT_EQ((*engine.shapes(show, e.slide))[1].click, (ClickAction{ClickKind::Hyperlink, moved}));
        EXPECT_EQ(engine.slideTag(show, e.slide, "linkpath").valueOr("?"), e.tag);
    }
    EXPECT_TRUE(tv::findBrokenLinks(engine, show, 3)->isEmpty());

    // A tag that cannot be written is a failure of the fix.
    ASSERT_TRUE(engine.setClickAction(show, 1, 2, {ClickKind::Hyperlink, gone}).ok());
    ScriptedView again;
    again.choices = {BrokenLinksView::Choice::Browse};
    again.files = {dir.path() + "/present.doc"};
    engine.failNext("setSlideTag");
    EXPECT_FALSE(tv::fixBrokenLinks(engine, show, *tv::findBrokenLinks(engine, show, 3), again).ok());
}

// Browse is the program's Open dialog: titled by the missing file, which it proposes among the
// files of its type.
TEST(BrokenLinks, BrowseAsksTheOpenDialogForTheMissingFileByName) {
    tvtest::ScriptedFileDialogs files;
    files.answer("/new/Field report.doc").answer("");
    tv::BrokenLinksDialog dialog;
    EXPECT_EQ(dialog.browse("C:\\Docs\\Field report.doc"), "/new/Field report.doc");
    EXPECT_EQ(dialog.browse("/old/notes"), "");
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_EQ(files.asked()[0].title, "Find Field report.doc");
    EXPECT_EQ(files.asked()[0].fileTitle, "Field report.doc");
    EXPECT_EQ(files.asked()[0].filters, QStringList({"DOC files (*.doc)", "All files (*)"}));
    EXPECT_EQ(files.asked()[1].filters, QStringList({"All files (*)"}));
}

TEST(BrokenLinks, CancelStopsAndAFailedChangeIsReturned) {
    LinkedShow s;
    const QList<BrokenLink> links = *tv::findBrokenLinks(s.engine, s.show, 2);
    using C = BrokenLinksView::Choice;

    ScriptedView cancel;
    cancel.choices = {C::Cancel};
    EXPECT_EQ(*tv::fixBrokenLinks(s.engine, s.show, links, cancel), 0);
    EXPECT_EQ(cancel.asked.size(), 1u);
    EXPECT_EQ(s.address(1, 3), s.gone);

    ScriptedView browse;
    browse.choices = {C::Browse};
    browse.files = {s.present};
    s.engine.failNext("setClickAction");
    EXPECT_FALSE(tv::fixBrokenLinks(s.engine, s.show, links, browse).ok());
    EXPECT_EQ(browse.asked.size(), 1u) << "nothing more is asked after a failure";
}

}  // namespace
