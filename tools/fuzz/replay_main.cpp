// Replays inputs through a fuzz target without a fuzzing engine: every file of each folder named
// on the command line (in name order), and every file named itself. Fails when there is nothing
// to replay, so a wrong corpus path never passes; a broken contract aborts naming the input.
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo arg(QString::fromLocal8Bit(argv[i]));
        if (arg.isDir()) {
            for (const QFileInfo& f : QDir(arg.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                inputs << f.filePath();
        } else if (arg.isFile()) {
            inputs << arg.filePath();
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "nothing to replay\n");
        return 2;
    }
    for (const QString& path : inputs) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        const QByteArray bytes = f.readAll();
        tvfuzz::setCurrentInput(path);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }
    tvfuzz::setCurrentInput(QString());
    std::printf("%lld inputs replayed\n", static_cast<long long>(inputs.size()));
    return 0;
}
