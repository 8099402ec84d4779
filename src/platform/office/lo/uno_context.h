#pragma once
// The client side of UNO in this process: one component context, shared by every office process
// the program talks to, made at the first call and kept for the life of the process (releasing
// it at exit races with the runtime's own shutdown). A failure is remembered and given again.
#include <QString>

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace tv::office::lo {

::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext> localContext(const QString& programDir,
                                                                                       QString& error);

}  // namespace tv::office::lo
