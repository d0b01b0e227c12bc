/*
 * Wraps the tf-http module's session and request interfaces. HttpSession asks the module for a
 * session once, when it is constructed, and HttpRequest checks the address before asking that
 * session for a GET. Every call on a handle that has no implementation answers as a closed or
 * failed transfer does, so callers never test for one.
 */
#include "platform/Http.h"

#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "platform/HttpBackend.h"
#include "platform/Modules.h"
#include "platform/QtConvert.h"

#include <QUrl>

namespace tf {

HttpSession::HttpSession() {
    // Without the HTTP module the session is closed from the start: every download fails.
    if (auto make = reinterpret_cast<http::NewHttpSession>(ModuleFunction("tf-http", "tfNewHttpSession")))
        m_impl.reset(make(HttpUseSystemProxy));
}

HttpSession::~HttpSession() = default;

void HttpSession::Close() {
    if (m_impl) m_impl->close();
}

bool HttpSession::Closed() const {
    return !m_impl || m_impl->closed();
}

HttpRequest::HttpRequest(HttpSession& session, const std::string& url) {
    const QUrl address(ToQ(url), QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (session.Closed() || !address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    m_impl.reset(session.m_impl->get(address, ToQ("tessoraine-floss/" + FmtVer(PrgVersion))));
}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::Opened() const {
    return m_impl && m_impl->opened();
}

int64_t HttpRequest::Read(char* buffer, int64_t max, int waitMs) {
    // A negative or too long wait is capped at HttpIdleTimeoutMs: with 30000, a waitMs of -1 or
    // 60000 becomes 30000, while 500 stays 500.
    const int wait = waitMs >= 0 && waitMs < HttpIdleTimeoutMs ? waitMs : HttpIdleTimeoutMs;
    return m_impl && !m_closed ? m_impl->read(buffer, max, wait) : 0;
}

bool HttpRequest::Succeeded() const {
    // m_closed is checked here too, so a closed request never counts as succeeded, even when the
    // module's reply had finished first.
    return m_impl && !m_closed && m_impl->succeeded();
}

int HttpRequest::Status() const {
    return m_impl ? m_impl->status() : 0;
}

int64_t HttpRequest::ContentLength() const {
    return m_impl ? m_impl->contentLength() : -1;
}

void HttpRequest::Close() {
    m_closed = true;
    if (m_impl) m_impl->close();
}

} // namespace tf
