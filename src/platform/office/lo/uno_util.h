#pragma once
// Small conversions between Qt and UNO types, and the UNO names, used by the LibreOffice engine.
#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <initializer_list>
#include <vector>

namespace com::sun::star::drawing {}
namespace com::sun::star::frame {}
namespace com::sun::star::presentation {}

namespace tv::office::lo {

namespace css = ::com::sun::star;
using ::rtl::OUString;

// The names every file of the engine uses.
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
namespace beans = css::beans;
namespace drawing = css::drawing;
namespace frame = css::frame;
namespace pres = css::presentation;

inline OUString ou(const QString& s) { return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size()); }
inline QString qs(const OUString& s) { return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength()); }

// Units: LibreOffice works in 1/100 mm; the interface in points.
inline double pointsFrom100thMm(sal_Int32 v) { return v * 72.0 / 2540.0; }
inline sal_Int32 hundredthMmFromPoints(double pt) { return sal_Int32(qRound(pt * 2540.0 / 72.0)); }

// A caller's path ("\\" taken for "/") made absolute.
inline QString absolutePath(const QString& raw) { return QFileInfo(QString(raw).replace('\\', '/')).absoluteFilePath(); }

inline QString fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}
// A local path for a file URL; other URLs are returned as they are.
inline QString pathOrUrl(const QString& url) {
    const QUrl u(url);
    return u.isLocalFile() ? u.toLocalFile() : url;
}

inline css::beans::PropertyValue prop(const char* name, const css::uno::Any& value) {
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// The SDK hides Sequence's initializer-list constructor; this stands in for it.
template <class T>
css::uno::Sequence<T> seq(std::initializer_list<T> items) {
    std::vector<T> v(items);
    return css::uno::Sequence<T>(v.data(), sal_Int32(v.size()));
}

}  // namespace tv::office::lo
