// Feeds arbitrary bytes to the ".kvp" loader: the header reader, the record block parser, the
// access decisions and the restoring of the presentation bytes. No window and no dialog: message
// boxes are answered at once and the password question is answered from the input.
#include "fuzz_support.h"

#include "document/kvp_file.h"
#include "document/kvp_load.h"
#include "document/model.h"
#include "platform/messagebox.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace {

class SilentBoxes : public tv::MessageBoxes {
public:
    tv::MsgAnswer show(const tv::MessageRequest&) override { return tv::MsgAnswer::Ok; }
};

class QuietUi : public tv::DocumentUi {
public:
    void drawPane(tv::Pane) override {}
    void redrawScreen() override {}
    void redrawBackground() override {}
    void setGroupsMenuVisible(bool) override {}
    void setAdminMenusVisible(bool) override {}
    void closeBankPresentation() override {}
    bool busyShown() const override { return busy; }
    void showPleaseWait() override { busy = true; }
    bool updatePleaseWait(const QString&, const QString&, int, int) override { return false; }
    void hidePleaseWait() override { busy = false; }
    bool busy = false;
};

// Types one password taken from the input, then cancels if it was wrong.
class InputPasswords : public tv::PasswordDialogs {
public:
    explicit InputPasswords(QString typed) : typed_(std::move(typed)) {}
    void enterPassword(const tv::PresentationHeader& header, tv::AccessState& access, tv::DocumentUi& ui) override {
        if (!tv::acceptEnteredPassword(typed_, header, access, ui)) access.dialogCancelled = true;
    }
    void setPassword(tv::PresentationHeader&, tv::AccessState& access) override { access.dialogCancelled = true; }

private:
    QString typed_;
};

// One load of an input: the first byte gives the options (bit 0 the show pane, bit 1 the load's
// own flag, bit 2 a file inside its lifetime, bit 3 a bank of 3 slides, bit 4 a remembered password
// "pw", bits 5 to 7 how many bytes of the file are typed as the password), the rest is the file.
struct Load {
    QByteArray file;
    tv::Pane pane = tv::Pane::Bank;
    tv::DocumentState state;
    int result = tv::kLoadInvalid;
    QString presentation;  // where a loaded file's presentation was written
};

Load load(const QByteArray& input) {
    static SilentBoxes boxes;
    tv::setMessageBoxes(&boxes);
    Load l;
    const std::uint8_t options = std::uint8_t(input.at(0));
    l.file = input.mid(1);
    const QString path = tvfuzz::writeScratch(QStringLiteral("input.kvp"), l.file);
    l.presentation = tvfuzz::scratchFolder() + QStringLiteral("/out.bmp");
    QFile::remove(l.presentation);
    (void)tv::readPresentationHeader(path);

    tv::allocateModel(l.state);
    l.state.bank.pane.count = options & 0x08 ? 3 : 0;
    l.state.access.currentPassword = options & 0x10 ? QStringLiteral("pw") : QString();
    QuietUi ui;
    InputPasswords dialogs(QString::fromLatin1(l.file.left(options >> 5)));
    l.pane = options & 0x01 ? tv::Pane::Show : tv::Pane::Bank;
    l.result = tv::decodePresentation(l.state, path, l.presentation, l.pane, options & 0x02, options & 0x04, ui, dialogs);
    return l;
}

// The good seeds: a file by "Author" of two slides, one group over both, a lifetime of 2020 to
// 2030, no password, read on a day inside its lifetime; its presentation is the text "presentation
// bytes" over and over (`presentationBytes` of it, none in a file of the record block alone).
void twoSlidesByAuthor(const Load& l, qint64 presentationBytes) {
    tvfuzz::require(l.result == 0, "a good seed loads");
    const tv::PresentationHeader& h = l.state.presentationHeader;
    tvfuzz::require(h.name.trimmed() == QLatin1String("Author") && h.userPassword.trimmed().isEmpty() &&
                        h.adminPassword.trimmed() == QLatin1String("NaDa") && h.slideCount == 2,
                    "its header names its creator, no password and two slides");
    tvfuzz::require(h.startDate == QLatin1String("01012020") && h.endDate == QLatin1String("31122030") && !h.userLock &&
                        !h.printLock,
                    "its header holds its lifetime and no lock");
    tvfuzz::require(l.state.access.adminAccess, "a file without a password gives admin access");
    const tv::PaneModel& p = l.state.pane(l.pane);
    tvfuzz::require(p.groupCount == 1 && p.groups[1].firstSlide == 1 && p.groups[1].lastSlide == 2 &&
                        p.introCount == 0 && p.endingCount == 0,
                    "its group is loaded");
    for (int i = 1; i <= 2; ++i)
        tvfuzz::require(p.slides[std::size_t(i)].slideFlag == QLatin1String("1") &&
                            p.slides[std::size_t(i)].ownerName == QLatin1String("blank"),
                        "its slides are editable and have no owner");
    QFile f(l.presentation);
    tvfuzz::require(f.open(QIODevice::ReadOnly) && f.size() == presentationBytes, "its presentation is written whole");
    const QByteArray written = f.readAll();
    tvfuzz::require(written.isEmpty() || written.startsWith("presentation bytes presentation bytes"),
                    "its presentation is restored");
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() {
    return {
        {"plain_in_lifetime", [](const QByteArray& input) { twoSlidesByAuthor(load(input), 570); }},
        {"into_show_in_lifetime",
         [](const QByteArray& input) {
             const Load l = load(input);
             twoSlidesByAuthor(l, 570);
             tvfuzz::require(l.pane == tv::Pane::Show && l.state.bank.pane.count == 3, "a file loaded into the show leaves the bank");
         }},
        {"block_only_in_lifetime", [](const QByteArray& input) { twoSlidesByAuthor(load(input), 0); }},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Load l = load(tvfuzz::bytesOf(data, size));
    const QByteArray& bytes = l.file;
    const int result = l.result;

    // What the loader reports must agree with the parser and with what it wrote.
    const auto block = tv::parseRecordBlock(bytes);
    tvfuzz::require(block || result == tv::kLoadInvalid, "a damaged file is never loaded");
    if (result == 0) {
        QFile f(l.presentation);
        tvfuzz::require(f.open(QIODevice::ReadOnly), "a loaded file leaves its presentation");
        tvfuzz::require(f.readAll() == tv::unscramblePresentation(bytes, block->blockLength),
                        "the presentation written is the one the file holds");
        const tv::PaneModel& p = l.state.pane(l.pane);
        tvfuzz::require(p.groupCount == block->header.groupCount && p.groupCapacity >= p.groupCount,
                        "the groups loaded are the file's");
        tvfuzz::require(static_cast<int>(p.slides.size()) > block->header.slideCount, "every slide has its record");
        // Writing the restored presentation back must give the same file layout.
        const QByteArray head = bytes.left(block->blockLength);
        const QByteArray again = tv::scramblePresentation(head, tv::unscramblePresentation(bytes, block->blockLength));
        tvfuzz::require(again == bytes, "writing the presentation back gives the same file");
    }
    return 0;
}
