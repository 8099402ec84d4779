/*
 * Supplies the BrowserView that the capture windows use, built on Qt WebEngine. WebEngineBrowser
 * wraps a QWebEngineView, forwards its load signals to the callbacks the windows set, and hands
 * out a WebEngineDocument and the download function for offline copies. WebEngineDocument reads
 * and changes the page by running JavaScript, waiting for each answer in a nested event loop with
 * a time limit. download fetches http and https addresses the same way. install registers
 * makeBrowser as the browser factory, and prepareProcess sets process-wide options that Qt
 * WebEngine reads at start-up.
 */
#include "library/webengine/webenginebrowser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace tv::webengine {
namespace {

// Time limits in milliseconds: 10 s per script, 30 s per download, 30 s of waiting for a page to
// load.
constexpr int kScriptTimeoutMs = 10000;
constexpr int kDownloadTimeoutMs = 30000;
constexpr int kLoadTimeoutMs = 30000;

// A text as a script literal.
QString literal(const QString& text) {
    // The text is wrapped in a one-element JSON array and the brackets are stripped, leaving a
    // quoted, escaped script string: a"b gives ["a\"b"], which becomes "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The page's parts, read and changed through scripts run in the page; each call waits for its
// answer in a local event loop (the window keeps painting).
class WebEngineDocument : public offline::PageDocument {
public:
    explicit WebEngineDocument(QWebEnginePage* page) : page_(page) {}

    void waitUntilLoaded() override {
        QElapsedTimer t;
        t.start();
        // readyState is polled every 50 ms until it leaves "loading" or 30 s pass. A gone page, or
        // a script that times out and so returns an empty value, also ends the loop.
        while (page_ && run(QStringLiteral("document.readyState")).toString() == QLatin1String("loading") &&
               t.elapsed() < kLoadTimeoutMs) {
            QEventLoop pause;
            QTimer::singleShot(50, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
    QStringList pictureAddresses() override {
        // Images without a src attribute give "" so that each list position matches its index in
        // document.images, the index setPictureAddress takes.
        return run(QStringLiteral("Array.from(document.images).map(i => i.getAttribute('src') ? i.src : '')"))
            .toStringList();
    }
    void setPictureAddress(int index, const QString& address) override {
        // The address goes through literal, so quotes in it cannot break the script.
        run(QStringLiteral("document.images[%1].src = %2").arg(index).arg(literal(asUrl(address))));
    }
    QStringList parameterValues() override {
        // A value is taken as an address relative to the page, as the page's own parts are.
        return run(QStringLiteral("Array.from(document.getElementsByTagName('param')).map(p => {"
                                  " try { return p.value ? new URL(p.value, document.baseURI).href : ''; }"
                                  " catch (e) { return p.value || ''; } })"))
            .toStringList();
    }
    QStringList scriptAddresses() override {
        return run(QStringLiteral("Array.from(document.scripts).map(s => s.getAttribute('src') ? s.src : '')"))
            .toStringList();
    }
    void setScriptAddress(int index, const QString& address) override {
        // Unlike pictures, script addresses are set as given, without turning local paths into
        // file URLs.
        run(QStringLiteral("document.scripts[%1].setAttribute('src', %2)").arg(index).arg(literal(address)));
    }
    void resolveLinks() override {
        // Every link's href is rewritten to its resolved, absolute form.
        run(QStringLiteral("for (const a of Array.from(document.links)) a.setAttribute('href', a.href)"));
    }
    QString rootOuterHtml() override { return run(QStringLiteral("document.documentElement.outerHTML")).toString(); }
    QString elementOuterHtml(int index) override {
        // An index past the last element falls back to the empty object and gives "".
        return run(QStringLiteral("(document.getElementsByTagName('*')[%1] || {outerHTML: ''}).outerHTML").arg(index))
            .toString();
    }

private:
    // A local file is given to the page as its file address.
    static QString asUrl(const QString& address) {
        return address.startsWith(u'/') ? QUrl::fromLocalFile(address).toString() : address;
    }

    // Returns an empty value when the page is gone or no answer comes within the time limit.
    QVariant run(const QString& script) {
        if (!page_) return {};
        struct Answer {
            QVariant value;
            bool done = false;
            QEventLoop* loop = nullptr;
        };
        // The answer is shared with the callback, so an answer arriving after a timeout still
        // writes to a live object.
        auto answer = std::make_shared<Answer>();
        QEventLoop loop;
        answer->loop = &loop;
        page_->runJavaScript(script, [answer](const QVariant& v) {
            answer->value = v;
            answer->done = true;
            if (answer->loop) answer->loop->quit();
        });
        QTimer::singleShot(kScriptTimeoutMs, &loop, &QEventLoop::quit);
        // An answer given before this point skips the wait altogether.
        if (!answer->done) loop.exec();
        // The loop pointer is cleared before the local loop ends, so a late callback does not quit
        // a destroyed loop.
        answer->loop = nullptr;
        return answer->value;
    }

    // The QPointer turns null if the page is destroyed, which run checks before each script.
    QPointer<QWebEnginePage> page_;
};

// Downloads of web addresses (never local files), each waited for in a local event loop.
std::optional<QByteArray> download(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // Only http and https are fetched; local files, other schemes and invalid addresses give
    // nullopt.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kDownloadTimeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    std::optional<QByteArray> bytes;
    // A reply still unfinished after the time limit counts as a failure, the same as a network
    // error.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) bytes = reply->readAll();
    reply->abort();
    delete reply;
    return bytes;
}

class WebEngineBrowser : public BrowserView {
public:
    // The view is created as a child of the given parent, and the QPointer tracks its deletion.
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
    // If the parent has already deleted the view, the QPointer is null and this deletes nothing.
    ~WebEngineBrowser() override { delete view_.data(); }

    QWidget* widget() override { return view_; }
    // fromUserInput accepts bare host names and local paths as well as full URLs.
    void navigate(const QString& address) override { view_->setUrl(QUrl::fromUserInput(address)); }
    void back() override { view_->back(); }
    void forward() override { view_->forward(); }
    void reload() override { view_->reload(); }
    QString location() const override { return view_->url().toString(); }
    QImage grabPage() override { return view_->grab().toImage(); }
    std::unique_ptr<offline::PageDocument> pageDocument() override {
        return std::make_unique<WebEngineDocument>(view_->page());
    }
    offline::Fetcher fetcher() override { return &download; }

private:
    QPointer<QWebEngineView> view_;
};

}  // namespace

void prepareProcess() {
    // Under root (effective user id 0) the WebEngine sandbox is turned off, unless the variable is
    // already set, in which case its value is kept.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and this attribute only takes effect if it is set
    // before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::unique_ptr<BrowserView> makeBrowser(QWidget* parent) { return std::make_unique<WebEngineBrowser>(parent); }

void install() { setBrowserFactory(&makeBrowser); }

}  // namespace tv::webengine
