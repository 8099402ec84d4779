#pragma once
// What every fuzz target shares. A target is one LLVMFuzzerTestOneInput that feeds its input to a
// reader of outside input and checks that reader's own contract; a broken contract ends the
// process, so the fuzzer keeps the input and the replay fails naming it.
//
// Qt: a QCoreApplication exists before the first input. A Qt warning from the picture readers is
// what damaged input rightly gives and is let through silently: those of the "qt.gui.imageio"
// categories (a damaged JPEG or PNG, a picture over the allocation limit) and, while a target
// decodes a picture (a PictureDecoding is alive), the few complaints the readers raise through the
// QBuffer they read (a seek past its end, a negative length, both taken from a damaged header).
// Any other Qt warning is a program fault (a file call with a broken name, a buffer or a painter
// misused) and breaks the run, decoding or not.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvfuzz {

// Ends the run, saying which contract was broken (and, in the replay, by which input).
[[noreturn]] void broken(const char* contract);
inline void require(bool holds, const char* contract) {
    if (!holds) broken(contract);
}

// This process's scratch folder, made on first use and removed at exit.
QString scratchFolder();
// Writes `bytes` to `name` in the scratch folder and returns its path; a failed write ends the run.
QString writeScratch(const QString& name, const QByteArray& bytes);

// The input as bytes.
inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The bytes a bitmap's rows take at least, told from its header alone: the offset of the rows and
// one padded row for each line. -1 for a header of another kind or one this cannot tell.
qint64 bitmapRowsEnd(const QByteArray& picture);

// Alive while a picture is decoded: the readers' complaints through their buffer are then let through.
class PictureDecoding {
public:
    PictureDecoding();
    ~PictureDecoding();
    PictureDecoding(const PictureDecoding&) = delete;
    PictureDecoding& operator=(const PictureDecoding&) = delete;
};

// The replay sets the name of the input it feeds, for the message of a broken contract.
void setCurrentInput(const QString& name);

// A good seed of the target's corpus (tools/fuzz/corpus/<target>/<name>): an input its reader
// must take, and what the check finds there when it does. Every run of a target (the replay, a
// fuzzing run) checks its good seeds before anything else and ends, naming the seed, when one is
// missing, refused or read otherwise: a reader that refused every input would pass the contracts.
struct GoodSeed {
    const char* name;
    void (*check)(const QByteArray& input);
};
// The target's good seeds, at least one; each target defines it.
std::vector<GoodSeed> goodSeeds();

}  // namespace tvfuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
