#include "library/webimport.h"

#include "library/librarytreewidget.h"
#include "platform/messagebox.h"

#include <QTimer>

namespace tv::capture {

void importWebPages(WebImportHost& host, LibraryTreeWidget& tree,
                    const std::function<void(WebCaptureWindow&)>& whileOpen) {
    if (!host.controlsEnabled() || !browserAvailable()) return;
    host.enableControls(false);
    QString captured;
    {
        WebCaptureWindow window(host.captureSettings(), host, browserFactory()(nullptr), host.captureParent());
        window.setWindowModality(Qt::ApplicationModal);
        if (whileOpen) QTimer::singleShot(0, &window, [&window, &whileOpen] { whileOpen(window); });
        beginModal();
        window.exec();
        endModal();
        captured = window.session().lastWebCapturePath();
    }
    // The tree keeps its open folders and opens those down to the capture, which it selects;
    // without a capture the selection stays where it was.
    const QString before = tree.selectedTag();
    tree.rebuildKeepingView(captured.isEmpty() ? before : captured);
    const bool found = !captured.isEmpty() && tree.selectedTag() == captured;
    host.enableControls(true);
    if (found) tree.nodeClick(tree.selectedKey());
}

}  // namespace tv::capture
