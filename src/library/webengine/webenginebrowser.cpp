#include "library/webengine/webenginebrowser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <unistd.h>

namespace tv::webengine {
namespace {

class WebEngineBrowser : public BrowserView {
public:
    explicit WebEngineBrowser(QWidget* parent) : view_(new QWebEngineView(parent)) {
        view_->setObjectName(QStringLiteral("web"));
        QObject::connect(view_, &QWebEngineView::loadStarted, view_, [this] {
            if (downloadBegin) downloadBegin();
        });
        QObject::connect(view_, &QWebEngineView::loadProgress, view_, [this](int percent) {
            if (progressChange) progressChange(percent, 100);
        });
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) {
            if (loadFinished) loadFinished(ok);
        });
    }
    ~WebEngineBrowser() override { delete view_.data(); }

    QWidget* widget() override { return view_; }
    void navigate(const QString& address) override { view_->setUrl(QUrl::fromUserInput(address)); }
    void back() override { view_->back(); }
    void forward() override { view_->forward(); }
    void reload() override { view_->reload(); }
    QString location() const override { return view_->url().toString(); }
    QImage grabPage() override { return view_->grab().toImage(); }

private:
    QPointer<QWebEngineView> view_;
};

}  // namespace

void prepareProcess() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::unique_ptr<BrowserView> makeBrowser(QWidget* parent) { return std::make_unique<WebEngineBrowser>(parent); }

void install() { setBrowserFactory(&makeBrowser); }

}  // namespace tv::webengine
