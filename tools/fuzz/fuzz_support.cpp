#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMessageLogContext>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace tvfuzz {
namespace {

QString g_input;
int g_decoding = 0;

// What Qt's picture readers say of a damaged picture through the in-memory buffer they read: an
// offset or a length taken from a damaged header. Anything else the buffer says is a misuse.
bool bufferComplaintOfAReader(const QString& message) {
    return message.startsWith(u"QBuffer::seek: Invalid pos: ") || message.startsWith(u"QIODevice::seek: Invalid pos: ") ||
           (message.startsWith(u"QIODevice::") && message.contains(u" (QBuffer): Called with maxSize < 0"));
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    const char* category = context.category ? context.category : "";
    if (std::strncmp(category, "qt.gui.imageio", 14) == 0) return;  // damaged pictures say so
    if (g_decoding > 0 && bufferComplaintOfAReader(message)) return;
    std::fprintf(stderr, "Qt warning [%s]: %s\n", category, qPrintable(message));
    broken("no Qt warning outside the picture readers");
}

// The good seeds of the target, from its corpus folder (compiled in).
void checkGoodSeeds() {
    const std::vector<GoodSeed> seeds = goodSeeds();
    require(!seeds.empty(), "the target names good seeds");
    for (const GoodSeed& seed : seeds) {
        const QString path = QStringLiteral(TV_FUZZ_CORPUS "/") + QString::fromUtf8(seed.name);
        setCurrentInput(path);
        QFile f(path);
        require(f.open(QIODevice::ReadOnly), "every good seed is in the corpus");
        seed.check(f.readAll());
    }
    setCurrentInput(QString());
    std::printf("%zu good seeds read as they should\n", seeds.size());
}

void removeScratch() {
    // Only this process's own folder, named by its process id.
    QDir(scratchFolder()).removeRecursively();
}

}  // namespace

void broken(const char* contract) {
    if (g_input.isEmpty())
        std::fprintf(stderr, "contract broken: %s\n", contract);
    else
        std::fprintf(stderr, "contract broken: %s (input %s)\n", contract, qPrintable(g_input));
    std::fflush(stderr);
    std::abort();
}

QString scratchFolder() {
    static const QString folder = [] {
        const QString f = QDir::tempPath() + QStringLiteral("/tessavue_fuzz_") + QString::number(getpid());
        if (!QDir().mkpath(f)) broken("the scratch folder can be made");
        return f;
    }();
    return folder;
}

QString writeScratch(const QString& name, const QByteArray& bytes) {
    const QString path = scratchFolder() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        broken("a scratch file can be written");
    return path;
}

void setCurrentInput(const QString& name) { g_input = name; }

PictureDecoding::PictureDecoding() { ++g_decoding; }
PictureDecoding::~PictureDecoding() { --g_decoding; }

qint64 bitmapRowsEnd(const QByteArray& picture) {
    if (picture.size() < 54 || !picture.startsWith("BM")) return -1;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(picture.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(picture.constData() + at); };
    if (u32(14) < 40 || (u32(30) != 0 && u32(30) != 3)) return -1;
    const qint64 width = qint32(u32(18)), height = qint32(u32(22));
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min()) return -1;
    const qint64 stride = (width * u16(28) + 31) / 32 * 4;
    return qint64(u32(10)) + stride * (height < 0 ? -height : height);
}

}  // namespace tvfuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int count = *argc;
    static QCoreApplication app(count, *argv);
    qInstallMessageHandler(tvfuzz::onQtMessage);
    // Pictures of a few thousand pixels square are all a fuzzer needs; larger ones only slow it.
    QImageReader::setAllocationLimit(64);
    tvfuzz::scratchFolder();
    std::atexit(tvfuzz::removeScratch);
    tvfuzz::checkGoodSeeds();
    return 0;
}
