#pragma once
// Links of the show that point at files that are gone: a shape whose click opens a document
// (a hyperlink or a program to run) at a local path that does not exist. After a show is opened
// they are listed in the broken-links window; the user browses for each missing file (every link
// to that file is pointed at the one chosen), skips it, or stops. Web addresses are never checked,
// and hidden shapes (slides added without their link) are not links.
#include "platform/office/engine.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;

namespace tv {

class ElidedLabel;

struct BrokenLink {
    int slide = 0;
    int shape = 0;  // from 1
    QString address;
    friend bool operator==(const BrokenLink&, const BrokenLink&) = default;
};

// The local file a link's address names ("" for a web address or anything that is no file):
// a "file:" URL's path, or an absolute path (a drive path of another system included).
QString linkedFilePath(const QString& address);

// Every visible shape of slides 1..slideCount with a hyperlink or program action to a local file
// that does not exist, in slide and shape order.
office::Result<QList<BrokenLink>> findBrokenLinks(office::OfficeEngine& engine, office::PresentationId show,
                                                  int slideCount);

// What the broken-links window asks of the user.
class BrokenLinksView {
public:
    enum class Choice { Browse, Skip, Cancel };
    virtual ~BrokenLinksView() = default;
    // The missing files (each once) with entry `current` chosen; the user's button.
    virtual Choice ask(const QStringList& missing, int current) = 0;
    // A file to take the missing one's place; "" when the user chose none.
    virtual QString browse(const QString& missing) = 0;
};

// Goes through the missing files with the user: Browse points every link to that file at the file
// chosen (the entry leaves the list; a slide's source link with its tag, sourcelink.h), Skip goes
// on to the next, Cancel stops. Returns how many
// links were pointed at new files; an engine failure stops at once and is returned.
office::Result<int> fixBrokenLinks(office::OfficeEngine& engine, office::PresentationId show,
                                   const QList<BrokenLink>& links, BrokenLinksView& view);

// The window: "Dialog Caption", the introduction, the list of missing files under "Broken links:",
// "Missing File:" with the chosen file's name, the question, and Browse, Skip and Cancel.
class BrokenLinksDialog : public QDialog, public BrokenLinksView {
public:
    explicit BrokenLinksDialog(QWidget* parent = nullptr);
    Choice ask(const QStringList& missing, int current) override;
    QString browse(const QString& missing) override;

private:
    QListWidget* list_ = nullptr;
    ElidedLabel* name_ = nullptr;
    Choice choice_ = Choice::Cancel;
};

}  // namespace tv
