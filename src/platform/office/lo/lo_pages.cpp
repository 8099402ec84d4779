// The office engine's pages of documents: a Word document or an Excel workbook is laid out by
// the office's word processor or spreadsheet and printed to a PDF file, whose pages poppler's
// pdftoppm turns into pictures. One load, one layout and one renderer run for the whole
// document: the office's own graphic export gives one page a call.
#include "platform/office/lo/lo_engine.h"

#include <QDateTime>
#include <QProcess>

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>

#include <algorithm>

namespace tv::office::lo {

namespace {

// What the office's own type detection reads a file as, by its content (a ".doc" may be of any
// Word from 2 to 2003, an ".xls" of any Excel from 2 on, or something else under that name): the
// type, the import filter that type is read with, and the kind of document that filter makes.
struct DetectedDocument {
    QString type;
    QString filter;
    QString service;
};

// Plain text and web pages, which the word processor and the spreadsheet both read whatever a file
// holds: a text file (a list, a CSV export) or a web page named ".doc" or ".xls" would open as a
// document of either kind, which it is not. One rule for both kinds, by the type the office
// detects: its plain text type, and every web type of any module (the spreadsheet reads a web page
// named ".xls" as "calc_HTML", the word processor's are "generic_HTML" and "writer_web_...").
bool isTextOrWebType(const QString& type) {
    return type == QLatin1String("generic_Text") || type.contains(QLatin1String("HTML"), Qt::CaseInsensitive) ||
           type.startsWith(QLatin1String("writer_web_")) || type.startsWith(QLatin1String("writerweb"));
}

QString stringOf(const Sequence<beans::PropertyValue>& values, const char* name) {
    for (const beans::PropertyValue& v : values) {
        if (v.Name != OUString::createFromAscii(name)) continue;
        OUString s;
        v.Value >>= s;
        return qs(s);
    }
    return QString();
}

DetectedDocument detectDocument(const Reference<css::lang::XMultiComponentFactory>& smgr,
                                const Reference<css::uno::XComponentContext>& ctx, const QString& path) {
    DetectedDocument d;
    Reference<css::document::XTypeDetection> detection(
        smgr->createInstanceWithContext(OUString("com.sun.star.document.TypeDetection"), ctx), UNO_QUERY_THROW);
    Sequence<beans::PropertyValue> descriptor = seq({prop("URL", Any(ou(fileUrl(path))))});
    d.type = qs(detection->queryTypeByDescriptor(descriptor, true));
    if (d.type.isEmpty()) return d;
    d.filter = stringOf(descriptor, "FilterName");
    if (d.filter.isEmpty()) {
        Sequence<beans::PropertyValue> type;
        Reference<css::container::XNameAccess>(detection, UNO_QUERY_THROW)->getByName(ou(d.type)) >>= type;
        d.filter = stringOf(type, "PreferredFilter");
    }
    if (d.filter.isEmpty()) return d;
    Reference<css::container::XNameAccess> filters(
        smgr->createInstanceWithContext(OUString("com.sun.star.document.FilterFactory"), ctx), UNO_QUERY_THROW);
    if (!filters->hasByName(ou(d.filter))) return d;
    Sequence<beans::PropertyValue> filter;
    filters->getByName(ou(d.filter)) >>= filter;
    d.service = stringOf(filter, "DocumentService");
    return d;
}

// Whether the detected document is one whose pages the program takes: a text document or a
// spreadsheet, not plain text or a web page read as one.
bool isPagedDocument(const DetectedDocument& d) {
    if (d.filter.isEmpty() || isTextOrWebType(d.type)) return false;
    return d.service == QLatin1String("com.sun.star.text.TextDocument") ||
           d.service == QLatin1String("com.sun.star.sheet.SpreadsheetDocument");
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
            if (QFileInfo(path).size() <= 0) fail(QStringLiteral("%1 is empty").arg(path));
            const DetectedDocument detected = detectDocument(smgr_, ctx_, path);
            if (!isPagedDocument(detected))
                fail(QStringLiteral("%1 is neither a text document nor a spreadsheet (the office reads it as %2)")
                         .arg(path, detected.type.isEmpty() ? QStringLiteral("nothing it knows") : detected.type));
            const QByteArray importFilter = detected.filter.toUtf8();
            // One behind a password fails with kErrPasswordProtected.
            Reference<css::lang::XComponent> doc =
                loadFile(path, importFilter.constData(), true, {prop("ReadOnly", Any(true))});
            const char* filter = pdfFilterOf(doc);
            try {
                if (!filter) fail(QStringLiteral("%1 is neither a text document nor a spreadsheet").arg(path));
                if (stop.stop_requested()) fail(QStringLiteral("stopped"));
                // The document was read: a store that fails is one that cannot write into the
                // folder, not a document the office cannot read.
                // The store is recorded as every store is (lo_documents.cpp): the office writes
                // its safe-save file beside the PDF, and when it dies in the middle the record
                // has the next start or store remove that file.
                removeUnfinishedStores(storeRecords());
                const QString record = beginStoreRecord(
                    storeRecords(), StoreRecord{pdf, qint64(process_.pid()), QDateTime::currentMSecsSinceEpoch(), timeout});
                try {
                    const Any pdfFilter(OUString::createFromAscii(filter));
                    Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
                        ->storeToURL(ou(fileUrl(pdf)), seq({prop("FilterName", pdfFilter)}));
                } catch (const css::task::ErrorCodeIOException& e) {
                    endStoreRecord(record);
                    fail(QStringLiteral("cannot write %1: %2").arg(pdf, messageOf(e)),
                         isOutOfSpace(quint32(e.ErrCode)) ? qint32(kErrDiskFull) : qint32(kErrPathFileAccess));
                } catch (const css::io::IOException& e) {
                    endStoreRecord(record);
                    const std::optional<quint32> code = storeErrorCode(qs(e.Message));
                    fail(QStringLiteral("cannot write %1: %2").arg(pdf, messageOf(e)),
                         code && isOutOfSpace(*code) ? qint32(kErrDiskFull) : qint32(kErrPathFileAccess));
                }
                endStoreRecord(record);
            } catch (...) {
                closeComponent(doc);
                throw;
            }
            closeComponent(doc);
            giveMemoryBack();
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
            return Result<QStringList>(Result<>::failure(QStringLiteral("cannot write %1").arg(page), kErrPathFileAccess));
        }
        pages << page;
    }
    return pages;
}

}  // namespace tv::office::lo
