#pragma once
// The browser inside the capture windows, as the windows use it: navigation, the page's address,
// download progress, and a picture of the rendered page. The program's entry point installs the
// real browser (library/webengine/); without one the capture commands are unavailable. Tests
// install a browser of their own.
#include "library/offlinecopy.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tv {

class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() = 0;
    virtual void navigate(const QString& address) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    // The address of the page shown now (not what any address box says).
    virtual QString location() const = 0;
    // The page as it is drawn in the view, at the view's size.
    virtual QImage grabPage() = 0;
    // The page's parts for the offline copy, and downloads for it; nothing when this browser
    // cannot give them.
    virtual std::unique_ptr<offline::PageDocument> pageDocument() { return nullptr; }
    virtual offline::Fetcher fetcher() { return {}; }

    // Set by the window that shows the view.
    std::function<void()> downloadBegin;
    std::function<void(qint32 progress, qint32 maximum)> progressChange;
    std::function<void(bool ok)> loadFinished;
};

using BrowserFactory = std::function<std::unique_ptr<BrowserView>(QWidget* parent)>;

// The browser the capture windows are made with; empty until the entry point installs one.
void setBrowserFactory(BrowserFactory factory);
const BrowserFactory& browserFactory();
inline bool browserAvailable() { return bool(browserFactory()); }

}  // namespace tv
