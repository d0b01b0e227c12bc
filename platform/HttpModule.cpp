// The HTTP session and requests of Http.h over Qt Network, the module tf-http (HttpBackend.h).

#include "platform/HttpBackend.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Wraps one QNetworkReply through a QPointer: when the manager, its parent, deletes the reply, the
// pointer turns null and the request reports itself not opened. m_loop points at the nested event
// loop of a read in progress, so that close can quit it.
class QtRequest final : public tf::http::Request {
public:
    explicit QtRequest(QNetworkReply* reply) : m_reply(reply) {}
    ~QtRequest() override {
        close();
        // Closing first quits any waiting loop; deleting through a null QPointer, after the
        // manager has already deleted the reply, does nothing.
        delete m_reply.data();
    }

    bool opened() const override { return !m_reply.isNull(); }

    // Returns buffered bytes at once. Otherwise it runs a nested event loop until new data, the
    // end of the reply, its deletion or the idle timer, and then tries again. The timer aborts the
    // reply and marks it timed out, so the next pass finds it finished and returns 0.
    int64_t read(char* buffer, int64_t max, int idleTimeoutMs) override {
        while (!m_closed && m_reply) {
            if (m_reply->bytesAvailable() > 0) {
                const qint64 n = m_reply->read(buffer, max);
                if (n > 0) {
                    m_read += n;
                    return n;
                }
            }
            if (m_reply->isFinished()) break;
            QEventLoop loop;
            QTimer idle;
            idle.setSingleShot(true);
            QObject::connect(&idle, &QTimer::timeout, &loop, [this, &loop] {
                m_timedOut = true;
                if (m_reply) m_reply->abort();
                loop.quit();
            });
            QObject::connect(m_reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QObject::connect(m_reply, &QObject::destroyed, &loop, &QEventLoop::quit);
            idle.start(idleTimeoutMs);
            // Recorded so that close, when it is called from an event handler inside this loop,
            // can quit it.
            m_loop = &loop;
            loop.exec();
            m_loop = nullptr;
        }
        return 0;
    }

    bool succeeded() const override {
        if (m_closed || m_timedOut || !m_reply || !m_reply->isFinished() || m_reply->error() != QNetworkReply::NoError)
            return false;
        const int code = status();
        const int64_t length = contentLength();
        // With a Content-Length of 1000, only reads that added up to exactly 1000 count as
        // success; without a length, any count passes.
        return code >= 200 && code <= 299 && m_reply->bytesAvailable() == 0 && (length < 0 || m_read == length);
    }

    int status() const override {
        return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }

    int64_t contentLength() const override {
        if (!m_reply) return -1;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : -1;
    }

    void close() override {
        if (m_closed) return;
        m_closed = true;
        if (m_reply) m_reply->abort();
        if (m_loop) m_loop->quit();
    }

private:
    QPointer<QNetworkReply> m_reply;
    QEventLoop* m_loop = nullptr;
    int64_t m_read = 0;
    bool m_closed = false;
    bool m_timedOut = false;
};

class QtSession final : public tf::http::Session {
public:
    explicit QtSession(bool useSystemProxy) : m_manager(std::make_unique<QNetworkAccessManager>()) {
        // Qt's system proxy switch applies to the whole process, not to this manager; the other
        // branch makes only this manager skip proxies.
        if (useSystemProxy)
            QNetworkProxyFactory::setUseSystemConfiguration(true);
        else
            m_manager->setProxy(QNetworkProxy::NoProxy);
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    ~QtSession() override {
        if (!m_manager) return;
        // Replies are aborted before the manager, their parent, is deleted together with them.
        abortAll();
        m_manager.reset();
    }

    void close() override {
        if (!m_manager) return;
        abortAll();
        // A read may be waiting on one of its replies further down the stack: delete it from the loop.
        m_manager.release()->deleteLater();
    }

    bool closed() const override { return !m_manager; }

    tf::http::Request* get(const QUrl& url, const QString& userAgent) override {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        // The server's copy, never a cache's; the body as it is sent, so its length is the announced one.
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // After close, m_manager is null; Http.cpp calls get only while the session is not Closed.
        return new QtRequest(m_manager->get(request));
    }

private:
    // Aborts every reply the manager still has.
    void abortAll() {
        for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>()) reply->abort();
    }

    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace

// The module's only exported entry, looked up by this name; the caller owns the session it
// returns.
extern "C" Q_DECL_EXPORT tf::http::Session* tfNewHttpSession(bool useSystemProxy) {
    return new QtSession(useSystemProxy);
}
