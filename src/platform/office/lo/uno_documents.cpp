#include "platform/office/lo/uno_documents.h"

#include <QFile>
#include <QRegularExpression>

#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/presentation/ClickAction.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/ErrorCodeRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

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

namespace {

// Declines every question a load asks (as a load without a handler does) and notes whether the
// office wanted a password: a password question (every kind derives from PasswordRequest), or the
// office's error for an encrypted file it cannot read without one (a PowerPoint 97 file behind a
// password is refused outright with it, never asked for).
class PasswordWatch : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    bool asked = false;
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override {
        const Any what = request->getRequest();
        css::task::ErrorCodeRequest error;
        if (what.isExtractableTo(cppu::UnoType<css::task::PasswordRequest>::get()))
            asked = true;
        else if ((what >>= error) && isPasswordError(quint32(error.ErrCode)))
            asked = true;
        for (const Reference<css::task::XInteractionContinuation>& c : request->getContinuations()) {
            if (Reference<css::task::XInteractionAbort>(c, UNO_QUERY).is()) {
                c->select();
                return;
            }
        }
    }

private:
    // The office's error codes (area << 13 | class << 8 | code, below the dynamic bits from 26 on)
    // of the shapes editor's area (8): a wrong password (class none), an encryption it does not
    // read and a PowerPoint file behind a password (class read, 11).
    static bool isPasswordError(quint32 code) {
        constexpr quint32 kWrongPassword = 8u << 13 | 15u;
        constexpr quint32 kUnreadableEncryption = 8u << 13 | 11u << 8 | 16u;
        constexpr quint32 kProtectedPowerPoint = 8u << 13 | 11u << 8 | 17u;
        const quint32 plain = code & ((1u << 26) - 1);
        return plain == kWrongPassword || plain == kUnreadableEncryption || plain == kProtectedPowerPoint;
    }
};

}  // namespace

bool asksForPassword(const Reference<frame::XDesktop2>& desktop, const QString& path, const char* filter) {
    rtl::Reference<PasswordWatch> watch(new PasswordWatch);
    Reference<css::lang::XComponent> c;
    try {
        c = loadDocument(desktop, path, true, filter,
                         {prop("ReadOnly", Any(true)),
                          prop("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(watch.get())))});
    } catch (const css::lang::IllegalArgumentException&) {
    } catch (const css::io::IOException&) {
    }
    closeComponent(c);  // loaded after all: then it asked for nothing that stopped it
    return watch->asked && !c.is();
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

ClickAction clickOf(const Reference<beans::XPropertySet>& ps) {
    pres::ClickAction a = pres::ClickAction_NONE;
    ps->getPropertyValue(OUString("OnClick")) >>= a;
    OUString bookmark;
    if (a != pres::ClickAction_NONE) ps->getPropertyValue(OUString("Bookmark")) >>= bookmark;
    return clickAction(a, bookmark);
}

ClickAction clickAction(pres::ClickAction a, const OUString& bookmark) {
    const QString target = pathOrUrl(qs(bookmark));
    switch (a) {
    case pres::ClickAction_NONE: return {ClickKind::None, {}};
    case pres::ClickAction_DOCUMENT: return {ClickKind::Hyperlink, target};
    case pres::ClickAction_PROGRAM: return {ClickKind::RunProgram, target};
    case pres::ClickAction_NEXTPAGE: return {ClickKind::NextSlide, {}};
    case pres::ClickAction_PREVPAGE: return {ClickKind::PreviousSlide, {}};
    case pres::ClickAction_FIRSTPAGE: return {ClickKind::FirstSlide, {}};
    case pres::ClickAction_LASTPAGE: return {ClickKind::LastSlide, {}};
    case pres::ClickAction_STOPPRESENTATION: return {ClickKind::EndShow, {}};
    case pres::ClickAction_BOOKMARK:
        if (isSlideKey(target)) return {ClickKind::GotoSlide, target};
        return {ClickKind::Other, target};
    default: return {ClickKind::Other, target};
    }
}

void setClick(const Reference<beans::XPropertySet>& ps, const ClickAction& a) {
    pres::ClickAction kind = pres::ClickAction_NONE;
    QString target = a.address;
    switch (a.kind) {
    case ClickKind::None: kind = pres::ClickAction_NONE; break;
    case ClickKind::Hyperlink: kind = pres::ClickAction_DOCUMENT; break;
    case ClickKind::RunProgram: kind = pres::ClickAction_PROGRAM; break;
    case ClickKind::NextSlide: kind = pres::ClickAction_NEXTPAGE; break;
    case ClickKind::PreviousSlide: kind = pres::ClickAction_PREVPAGE; break;
    case ClickKind::FirstSlide: kind = pres::ClickAction_FIRSTPAGE; break;
    case ClickKind::LastSlide: kind = pres::ClickAction_LASTPAGE; break;
    case ClickKind::EndShow: kind = pres::ClickAction_STOPPRESENTATION; break;
    case ClickKind::GotoSlide: kind = pres::ClickAction_BOOKMARK; break;
    case ClickKind::Other: kind = pres::ClickAction_BOOKMARK; break;
    }
    // Local paths travel as file URLs inside LibreOffice.
    if ((a.kind == ClickKind::Hyperlink || a.kind == ClickKind::RunProgram) &&
        (target.startsWith('/') || target.startsWith('\\')))
        target = fileUrl(QString(target).replace('\\', '/'));
    ps->setPropertyValue(OUString("OnClick"), Any(kind));
    ps->setPropertyValue(OUString("Bookmark"), Any(ou(kind == pres::ClickAction_NONE ? QString() : target)));
}

int slideNamed(const QStringList& names, const QString& target) {
    if (target.isEmpty()) return -1;
    const int i = int(names.indexOf(target));
    if (i >= 0) return i;
    // "Slide <N>" is the office's word for the place "page<N>"; it reads back so where no slide
    // answers to it.
    static const QRegularExpression place(QStringLiteral("^Slide (\\d{1,5})$"));
    const QRegularExpressionMatch m = place.match(target);
    return m.hasMatch() ? int(names.indexOf(QStringLiteral("page") + m.captured(1))) : -1;
}

bool namesAPlace(const QString& target) {
    static const QRegularExpression place(QStringLiteral("^(page\\d+|Slide \\d+)$"));
    return place.match(target).hasMatch();
}

std::optional<DeckRecords> storedRecords(const Reference<css::lang::XComponent>& doc) {
    Reference<css::document::XDocumentPropertiesSupplier> dps(doc, UNO_QUERY);
    if (!dps.is()) return std::nullopt;
    Reference<beans::XPropertySet> user(dps->getDocumentProperties()->getUserDefinedProperties(), UNO_QUERY);
    const OUString key = OUString::createFromAscii(kRecordsProperty);
    if (!user.is() || !user->getPropertySetInfo()->hasPropertyByName(key)) return std::nullopt;
    OUString text;
    if (!(user->getPropertyValue(key) >>= text)) return std::nullopt;
    return decodeRecords(qs(text));
}

void setStoredRecords(const Reference<css::lang::XComponent>& doc, const DeckRecords& records) {
    Reference<css::document::XDocumentPropertiesSupplier> dps(doc, UNO_QUERY_THROW);
    Reference<beans::XPropertyContainer> container = dps->getDocumentProperties()->getUserDefinedProperties();
    Reference<beans::XPropertySet> user(container, UNO_QUERY_THROW);
    const OUString key = OUString::createFromAscii(kRecordsProperty);
    const Any value(ou(encodeRecords(records)));
    if (user->getPropertySetInfo()->hasPropertyByName(key))
        user->setPropertyValue(key, value);
    else
        container->addProperty(key, beans::PropertyAttribute::REMOVABLE, value);
}

void restoreShapes(const Reference<drawing::XDrawPage>& page, const SlideRecord& record,
                   const std::function<QString(const QString& key)>& jump) {
    for (int h : record.hiddenShapes)
        if (h <= record.shapeCount)
            Reference<beans::XPropertySet>(page->getByIndex(h - 1), UNO_QUERY_THROW)->setPropertyValue(OUString("Visible"), Any(false));
    for (auto [s, action] : record.clicks) {
        if (s > record.shapeCount) continue;
        const Reference<beans::XPropertySet> shape(page->getByIndex(s - 1), UNO_QUERY_THROW);
        if (action.kind == ClickKind::GotoSlide && jump) {
            action.address = jump(action.address);
            if (action.address.isEmpty()) {
                setClickToNowhere(shape);
                continue;
            }
        }
        setClick(shape, action);
    }
}

void setClickToNowhere(const Reference<beans::XPropertySet>& shape) {
    // LibreOffice's show (7.4) takes a click on a shape only when the shape's action is one it can
    // carry out: a jump to a slide it cannot find is not, and such a click goes on to the show,
    // which moves on. Measured on a drawn shape and on a table: a jump to the shape's own slide is
    // taken but shows the slide again, its transition too; the shape's own verb is not taken on a
    // table (and would open an embedded object); a program to run is taken on both, and the show
    // runs only a program file, so an address that is no file runs nothing.
    shape->setPropertyValue(OUString("OnClick"), Any(pres::ClickAction_PROGRAM));
    shape->setPropertyValue(OUString("Bookmark"), Any(OUString("tessavue:nowhere")));
}

}  // namespace tv::office::lo
