#include "platform/Http.h"

#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "platform/QtConvert.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace tf {

HttpSession::HttpSession() : m_manager(std::make_unique<QNetworkAccessManager>()) {
    if (HttpUseSystemProxy)
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    else
        m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpSession::~HttpSession() {
    if (!m_manager) return;
    abortAll();
    m_manager.reset();
}

void HttpSession::abortAll() {
    for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>()) reply->abort();
}

void HttpSession::Close() {
    if (!m_manager) return;
    abortAll();
    // A Read may be waiting on one of its replies further down the stack: delete it from the loop.
    m_manager.release()->deleteLater();
}

HttpRequest::HttpRequest(HttpSession& session, const std::string& url) {
    const QUrl address(ToQ(url), QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (session.Closed() || !address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, ToQ("tessoraine-floss/" + FmtVer(PrgVersion)));
    // The server's copy, never a cache's; the body as it is sent, so its length is the announced one.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = session.manager()->get(request);
}

bool HttpRequest::Opened() const {
    return !m_reply.isNull();
}

HttpRequest::~HttpRequest() {
    Close();
    delete m_reply.data();
}

int64_t HttpRequest::Read(char* buffer, int64_t max) {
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
        idle.start(HttpIdleTimeoutMs);
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    return 0;
}

bool HttpRequest::Succeeded() const {
    if (m_closed || m_timedOut || !m_reply || !m_reply->isFinished() || m_reply->error() != QNetworkReply::NoError)
        return false;
    const int status = Status();
    const int64_t length = ContentLength();
    return status >= 200 && status <= 299 && m_reply->bytesAvailable() == 0 && (length < 0 || m_read == length);
}

int HttpRequest::Status() const {
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

int64_t HttpRequest::ContentLength() const {
    if (!m_reply) return -1;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

void HttpRequest::Close() {
    if (m_closed) return;
    m_closed = true;
    if (m_reply) m_reply->abort();
    if (m_loop) m_loop->quit();
}

} // namespace tf
