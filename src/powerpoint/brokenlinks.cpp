/*
 * Finds the show's shapes whose click action (a hyperlink or a program to run) names a local file
 * that no longer exists, and walks the user through repointing them. findBrokenLinks scans the
 * slides in order and records the slide, the shape number counted from 1, and the raw address.
 * fixBrokenLinks folds those records into distinct addresses and asks the view about each one; on
 * Browse it rewrites every link with that address through the engine. BrokenLinksDialog is the Qt
 * view: ask refills its list on each call and runs modally. Any engine failure ends either
 * function at once and returns the engine's result.
 */
#include "powerpoint/brokenlinks.h"

#include "platform/filedialogs.h"
#include "powerpoint/sourcelink.h"
#include "ui/elidedlabel.h"
#include "ui/formsize.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace tv {

QString linkedFilePath(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) return {};
    // A drive path ("C:\..." or "C:/..."): a file of another system, never on this one.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(a).hasMatch()) return a;
    // A Unix absolute path is returned as written.
    if (a.startsWith(u'/')) return a;
    // Anything else counts only when it parses as a file: URL.
    const QUrl url(a);
    if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

office::Result<QList<BrokenLink>> findBrokenLinks(office::OfficeEngine& engine, office::PresentationId show,
                                                  int slideCount) {
    QList<BrokenLink> broken;
    for (int slide = 1; slide <= slideCount; ++slide) {
        const auto shapes = engine.shapes(show, slide);
        // A failure on any slide discards the links already found and returns only the engine's
        // result.
        if (!shapes.ok()) return office::Result<QList<BrokenLink>>(shapes);
        for (int k = 0; k < shapes->size(); ++k) {
            const office::ShapeInfo& s = (*shapes)[k];
            if (!s.visible) continue;
            if (s.click.kind != office::ClickKind::Hyperlink && s.click.kind != office::ClickKind::RunProgram) continue;
            const QString file = linkedFilePath(s.click.address);
            // The address is kept exactly as the engine gave it, untrimmed, because fixBrokenLinks
            // matches links by this text.
            if (!file.isEmpty() && !QFileInfo::exists(file)) broken.append({slide, k + 1, s.click.address});
        }
    }
    return broken;
}

office::Result<int> fixBrokenLinks(office::OfficeEngine& engine, office::PresentationId show,
                                   const QList<BrokenLink>& links, BrokenLinksView& view) {
    // Distinct addresses in first-seen order; three shapes linking to the same file make one
    // entry.
    QStringList missing;
    for (const BrokenLink& l : links)
        if (!missing.contains(l.address)) missing.append(l.address);
    int fixed = 0;
    int current = 0;
    // Skip moves current on; Browse removes the entry, so current then names the next one. With
    // [A,B,C] at 0, a Browse on A leaves [B,C] at 0, which is B.
    while (current < missing.size()) {
        switch (view.ask(missing, current)) {
        // Links already repointed stay changed; the count so far is returned.
        case BrokenLinksView::Choice::Cancel: return fixed;
        case BrokenLinksView::Choice::Skip: ++current; break;
        case BrokenLinksView::Choice::Browse: {
            const QString chosen = view.browse(linkedFilePath(missing[current]));
            // An empty choice leaves current where it was, so the same file is asked about again.
            if (chosen.isEmpty()) break;  // asked again
            const QString address = QDir::toNativeSeparators(chosen);
            for (const BrokenLink& l : links) {
                if (l.address != missing[current]) continue;
                const auto shapes = engine.shapes(show, l.slide);
                if (!shapes.ok()) return office::Result<int>(shapes);
                // A shape number past the slide's present shapes is skipped and not counted.
                if (l.shape > shapes->size()) continue;
                // A slide's source link is named by its tag as well, which the show reads.
                office::Result<> set;
                if (l.shape == kSourceLinkShape && carriesSourceLink(*shapes)) {
                    set = repointSourceLink(engine, show, l.slide, *shapes, address);
                } else {
                    office::ClickAction action = (*shapes)[l.shape - 1].click;
                    action.address = address;
                    set = engine.setClickAction(show, l.slide, l.shape, action);
                }
                if (!set.ok()) return office::Result<int>(set);
                // The count is of links, not files: one browsed file used by three shapes adds 3.
                ++fixed;
            }
            missing.removeAt(current);
            break;
        }
        }
    }
    return fixed;
}

BrokenLinksDialog::BrokenLinksDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog Caption"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("There were some links found in your presentation that are broken. The "
                                            "links are shown in the list below."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* frame = new QGroupBox;
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new QLabel(QStringLiteral("Broken links:")));
    list_ = new QListWidget;
    // The entry in hand is chosen by the window, not by a click.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frameLayout->addWidget(list_);
    layout->addWidget(frame);
    layout->addWidget(new QLabel(QStringLiteral("Missing File:")));
    // The file's name, however long: elided in its middle, whole in its tooltip.
    name_ = new ElidedLabel;
    layout->addWidget(name_);
    layout->addWidget(new QLabel(QStringLiteral("Would you like to browse for this file and fix the link now?")));
    auto* buttons = new QDialogButtonBox;
    QPushButton* browse = buttons->addButton(QStringLiteral("Browse"), QDialogButtonBox::AcceptRole);
    QPushButton* skip = buttons->addButton(QStringLiteral("Skip"), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    browse->setDefault(true);
    connect(browse, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Browse;
        accept();
    });
    connect(skip, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Skip;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Cancel;
        reject();
    });
    layout->addWidget(buttons);
    resize(460, 360);
    setFormSize(this);
}

BrokenLinksView::Choice BrokenLinksDialog::ask(const QStringList& missing, int current) {
    list_->clear();
    list_->addItems(missing);
    if (current >= 0 && current < missing.size()) {
        list_->setCurrentRow(current);
        list_->item(current)->setSelected(true);
        // Backslashes become slashes so the name after a Windows separator is taken on any system;
        // for example "C:\d\a.ppt" shows "a.ppt".
        name_->setText(QFileInfo(linkedFilePath(missing[current]).replace(u'\\', u'/')).fileName());
    }
    choice_ = Choice::Cancel;  // closing the window stops
    exec();
    return choice_;
}

QString BrokenLinksDialog::browse(const QString& missing) {
    // The missing file's name is proposed, among the files of its type.
    const QFileInfo file(QString(missing).replace(u'\\', u'/'));
    FileDialogRequest request;
    request.title = QStringLiteral("Find ") + file.fileName();
    const QString type = file.suffix();
    // For "a.ppt" this adds "PPT files (*.ppt)" ahead of "All files (*)"; a file without a suffix
    // gets only the latter.
    if (!type.isEmpty()) request.filters << QStringLiteral("%1 files (*.%2)").arg(type.toUpper(), type);
    request.filters << QStringLiteral("All files (*)");
    request.fileTitle = file.fileName();
    return fileDialogs().openFileName(request);
}

}  // namespace tv
