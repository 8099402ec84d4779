/*
 * Places and shows the office's slide-editor windows. One call writes a position into the office's
 * setup settings for the presentation factory, so the next Impress window opens there. The other
 * gives a hidden-loaded frame its caption, makes it visible, then un-maximizes it, moves it,
 * raises it and focuses it.
 */
#include "platform/office/lo/editor_window.h"

#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>

namespace tv::office::lo {

void openNextImpressWindowAt(const Reference<css::uno::XComponentContext>& ctx, const QRect& place) {
    // An empty rectangle leaves the profile's remembered place as it is.
    if (place.isEmpty()) return;
    Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(ctx);
    beans::NamedValue node(OUString("nodepath"),
                           Any(OUString("/org.openoffice.Setup/Office/Factories/"
                                        "com.sun.star.presentation.PresentationDocument")));
    const Any args(node);
    Reference<beans::XPropertySet> factory(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                              Sequence<Any>(&args, 1)),
        UNO_QUERY_THROW);
    // "x,y,width,height;state;": state 1 is the normal one.
    const QString attributes =
        QStringLiteral("%1,%2,%3,%4;1;").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    // For example, QRect(100,50,800,600) is written as "100,50,800,600;1;".
    factory->setPropertyValue("ooSetupFactoryWindowAttributes", Any(ou(attributes)));
    // Until the batch is committed, the new attribute stays in this update access and the office
    // does not use it.
    Reference<css::util::XChangesBatch>(factory, UNO_QUERY_THROW)->commitChanges();
}

void showEditorWindow(const Reference<frame::XFrame>& frame, const EditorWindow& window) {
    if (!frame.is()) return;
    // The title is set while the window is still hidden, so its first caption on screen is already
    // the caller's.
    if (!window.title.isEmpty()) Reference<frame::XTitle>(frame, UNO_QUERY_THROW)->setTitle(ou(window.title));
    Reference<css::awt::XWindow> container = frame->getContainerWindow();
    if (!container.is()) return;
    container->setVisible(true);
    if (!window.place.isEmpty()) {
        // The window is un-maximized before the move so the requested size can apply. The move
        // comes after setVisible because the window manager places the window as it maps.
        if (Reference<css::awt::XTopWindow2> top(container, UNO_QUERY); top.is() && top->getIsMaximized())
            top->setIsMaximized(false);
        container->setPosSize(window.place.x(), window.place.y(), window.place.width(), window.place.height(),
                              css::awt::PosSize::POSSIZE);
    }
    frame->activate();
    // Raising needs XTopWindow. A container without it is still activated and given the focus.
    if (Reference<css::awt::XTopWindow> top(container, UNO_QUERY); top.is()) top->toFront();
    container->setFocus();
}

}  // namespace tv::office::lo
