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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentBoxes boxes;
    tv::setMessageBoxes(&boxes);
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const QString path = tvfuzz::writeScratch(QStringLiteral("input.kvp"), bytes);
    const QString out = tvfuzz::scratchFolder() + QStringLiteral("/out.bmp");
    QFile::remove(out);
    (void)tv::readPresentationHeader(path);

    tv::DocumentState state;
    tv::allocateModel(state);
    state.bank.pane.count = options & 0x08 ? 3 : 0;
    state.access.currentPassword = options & 0x10 ? QStringLiteral("pw") : QString();
    QuietUi ui;
    InputPasswords dialogs(QString::fromLatin1(bytes.left(options >> 5)));
    const tv::Pane pane = options & 0x01 ? tv::Pane::Show : tv::Pane::Bank;
    const int result = tv::decodePresentation(state, path, out, pane, options & 0x02, options & 0x04, ui, dialogs);

    // What the loader reports must agree with the parser and with what it wrote.
    const auto block = tv::parseRecordBlock(bytes);
    tvfuzz::require(block || result == tv::kLoadInvalid, "a damaged file is never loaded");
    if (result == 0) {
        QFile f(out);
        tvfuzz::require(f.open(QIODevice::ReadOnly), "a loaded file leaves its presentation");
        tvfuzz::require(f.readAll() == tv::unscramblePresentation(bytes, block->blockLength),
                        "the presentation written is the one the file holds");
        const tv::PaneModel& p = state.pane(pane);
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
