// The office engine's pages of documents: a Word document or an Excel workbook is laid out by
// the office's word processor or spreadsheet and printed to a PDF file, whose pages poppler's
// pdftoppm turns into pictures. One load, one layout and one renderer run for the whole
// document: the office's own graphic export gives one page a call.
#include "platform/office/lo/lo_engine.h"

#include <QProcess>

#include <algorithm>

namespace tv::office::lo {

namespace {

// The import filter for a document, read from its content and its name: a Word or Excel binary
// file (a compound file named ".doc" or ".xls") names its filter, as the office's own detection
// takes a damaged one for plain text; the zipped XML formats and RTF are detected by the office.
// Empty for anything else: a text file or an HTML page named ".doc" would open as text, which
// it is not.
std::optional<const char*> documentFilter(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = f.read(8);
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(ole)) {
        const QString ext = QFileInfo(path).suffix().toLower();
        if (ext == QLatin1String("doc") || ext == QLatin1String("dot")) return "MS Word 97";
        if (ext == QLatin1String("xls") || ext == QLatin1String("xlt")) return "MS Excel 97";
        return nullptr;
    }
    if (head.startsWith("PK\x03\x04") || head.startsWith("{\\rtf")) return nullptr;
    return std::nullopt;
}

// Whether the office read the document as plain text or a web page, whatever it was named.
bool readAsText(const Reference<css::lang::XComponent>& doc) {
    Reference<frame::XModel> model(doc, UNO_QUERY);
    if (!model.is()) return false;
    for (const beans::PropertyValue& a : model->getArgs()) {
        if (a.Name != "FilterName") continue;
        OUString name;
        a.Value >>= name;
        const QString filter = qs(name);
        return filter.startsWith(QLatin1String("Text")) || filter.startsWith(QLatin1String("HTML"));
    }
    return false;
}

// The PDF export filter of a loaded document; null for a document of another kind.
const char* pdfFilterOf(const Reference<css::lang::XComponent>& doc) {
    Reference<css::lang::XServiceInfo> info(doc, UNO_QUERY);
    if (!info.is()) return nullptr;
    if (info->supportsService(OUString("com.sun.star.text.TextDocument"))) return "writer_pdf_Export";
    if (info->supportsService(OUString("com.sun.star.sheet.SpreadsheetDocument"))) return "calc_pdf_Export";
    return nullptr;
}

// The pictures pdftoppm wrote as "<stem>-<n>.jpg" (n padded to the width of the page count), in
// page order.
QStringList renderedPages(const QString& folder, const QString& stem) {
    QList<std::pair<int, QString>> found;
    const QStringList names = QDir(folder).entryList({stem + QStringLiteral("-*.jpg")}, QDir::Files);
    for (const QString& name : names) {
        bool ok = false;
        const int n = name.mid(stem.size() + 1).chopped(4).toInt(&ok);
        if (ok) found.append({n, folder + QLatin1Char('/') + name});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) out << f.second;
    return out;
}

}  // namespace

Result<QStringList> LibreOfficeEngine::exportDocumentPages(const QString& documentPath, const QString& folderIn,
                                                           int longSide, std::stop_token stop) {
    // A long document takes its time to lay out: the watchdog waits longer than for a slide.
    const int timeout = std::max(settings_.callTimeoutMs, 600000);
    const QString folder = absolutePath(folderIn);
    const QString pdf = folder + QStringLiteral("/pages.pdf");
    const QString stem = QStringLiteral("rendered");
    const auto clean = [&] {
        QFile::remove(pdf);
        for (const QString& f : renderedPages(folder, stem)) QFile::remove(f);
    };
    Result<QStringList> result = run<QStringList>(
        [&]() -> Result<QStringList> {
            const QString path = absolutePath(documentPath);
            if (longSide < 1) fail(QStringLiteral("invalid picture size"));
            if (!QFileInfo(folder).isDir()) fail(QStringLiteral("no folder %1").arg(folder));
            if (!QFileInfo(path).isFile()) fail(QStringLiteral("cannot open %1: no such file").arg(path));
            const std::optional<const char*> importFilter = documentFilter(path);
            if (!importFilter) fail(QStringLiteral("%1 is not a document the office reads").arg(path));
            Reference<css::lang::XComponent> doc =
                loadDocument(desktop_, path, true, *importFilter, {prop("ReadOnly", Any(true))});
            if (!doc.is()) fail(QStringLiteral("cannot open %1").arg(path));
            const char* filter = pdfFilterOf(doc);
            try {
                if (!filter || readAsText(doc))
                    fail(QStringLiteral("%1 is neither a text document nor a spreadsheet").arg(path));
                if (stop.stop_requested()) fail(QStringLiteral("stopped"));
                Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
                    ->storeToURL(ou(fileUrl(pdf)), seq({prop("FilterName", Any(OUString::createFromAscii(filter)))}));
            } catch (...) {
                closeComponent(doc);
                throw;
            }
            closeComponent(doc);
            return QStringList();
        },
        timeout);
    if (!result) {
        clean();
        return result;
    }

    // The pages as pictures, by poppler; a request to stop ends the renderer at once.
    if (stop.stop_requested()) {
        clean();
        return Result<QStringList>::failure(QStringLiteral("stopped"));
    }
    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    render.setStandardOutputFile(QProcess::nullDevice());
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-jpeg"), QStringLiteral("-jpegopt"), QStringLiteral("quality=90"),
                  QStringLiteral("-scale-to"), QString::number(longSide), pdf, folder + QLatin1Char('/') + stem});
    if (!render.waitForStarted(10000)) {
        clean();
        return Result<QStringList>::failure(QStringLiteral("cannot start pdftoppm (poppler-utils)"));
    }
    while (!render.waitForFinished(50)) {
        if (stop.stop_requested()) {
            render.kill();
            render.waitForFinished(5000);
            clean();
            return Result<QStringList>::failure(QStringLiteral("stopped"));
        }
    }
    if (render.exitStatus() != QProcess::NormalExit || render.exitCode() != 0) {
        clean();
        return Result<QStringList>::failure(QStringLiteral("pdftoppm could not read the pages of %1").arg(documentPath));
    }
    QFile::remove(pdf);
    const QStringList rendered = renderedPages(folder, stem);
    if (rendered.isEmpty()) return Result<QStringList>::failure(QStringLiteral("%1 has no pages").arg(documentPath));
    QStringList pages;
    for (int i = 0; i < rendered.size(); ++i) {
        const QString page = folder + QStringLiteral("/page%1.jpg").arg(i + 1);
        QFile::remove(page);
        if (!QFile::rename(rendered[i], page)) {
            for (const QString& f : pages) QFile::remove(f);
            clean();
            return Result<QStringList>::failure(QStringLiteral("cannot write %1").arg(page));
        }
        pages << page;
    }
    return pages;
}

}  // namespace tv::office::lo
