#include "platform/office/lo/uno_documents.h"

#include <QFile>

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <vector>

namespace tv::office::lo {

SniffedFile sniffPresentation(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = f.read(4096);
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(ole)) return {"MS PowerPoint 97", SaveFormat::Ppt, "ppt"};
    if (head.startsWith("PK\x03\x04")) {
        if (head.contains("application/vnd.oasis.opendocument.presentation")) return {"impress8", SaveFormat::Odp, "odp"};
        return {"Impress MS PowerPoint 2007 XML", SaveFormat::Pptx, "pptx"};
    }
    return {};
}

Reference<css::lang::XComponent> loadDocument(const Reference<frame::XDesktop2>& desktop, const QString& path,
                                              bool hidden, const char* filter,
                                              std::initializer_list<beans::PropertyValue> extra) {
    std::vector<beans::PropertyValue> args{prop("Hidden", Any(hidden))};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(prop("MacroExecutionMode", Any(sal_Int16(0))));  // never run macros
    args.push_back(prop("UpdateDocMode", Any(sal_Int16(0))));       // never update links on load
    if (filter) args.push_back(prop("FilterName", Any(OUString::createFromAscii(filter))));
    Reference<frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
    return loader->loadComponentFromURL(ou(fileUrl(path)), OUString("_blank"), 0,
                                        Sequence<beans::PropertyValue>(args.data(), sal_Int32(args.size())));
}

void closeComponent(const Reference<css::lang::XComponent>& c) {
    if (!c.is()) return;
    Reference<css::util::XCloseable> closeable(c, UNO_QUERY);
    try {
        if (closeable.is())
            closeable->close(true);
        else
            c->dispose();
    } catch (const css::util::CloseVetoException&) {
        c->dispose();
    }
}

}  // namespace tv::office::lo
