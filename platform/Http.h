#pragma once
// HTTP downloads: one session (the manager, with the system's proxy and no cache) and one GET at a
// time read from it in pieces while the interface goes on running.
//
// A request names the program ("tessoraine-floss") in its User-Agent, always asks the server (no
// cache is read or written), follows redirects unless they lead from https to http, and never
// ignores a TLS error. A reply that brings no data for HttpIdleTimeoutMs fails. Only http and https
// addresses are requested.

#include <cstdint>
#include <memory>
#include <string>

namespace tf {

namespace http {
class Session;
class Request;
} // namespace http

// How long a reply may bring nothing before it fails (tests shorten it).
inline int HttpIdleTimeoutMs = 30000;
// The system's proxy settings apply; tests of a local server switch them off.
inline bool HttpUseSystemProxy = true;

// The internet handle. Close aborts every request made from it. Qt Network lies in a module loaded
// with the first session (Modules.h); without it a session is closed from the start.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void Close();
    bool Closed() const;

private:
    friend class HttpRequest;
    std::unique_ptr<http::Session> m_impl;
};

// The request handle: one GET. Read hands its body over in pieces as they arrive.
class HttpRequest {
public:
    // Starts the GET; Opened() is false when the address is no http or https address or the session
    // is closed.
    HttpRequest(HttpSession& session, const std::string& url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool Opened() const;
    // Copies up to `max` bytes of the body into `buffer`, waiting for them while events run; 0 when
    // the reply has ended (completed, failed, timed out or closed) and every byte was read. A wait
    // longer than waitMs (when not -1) or HttpIdleTimeoutMs fails the reply like a silent server.
    int64_t Read(char* buffer, int64_t max, int waitMs = -1);
    // The reply ended without error with a 2xx status, and every byte it announced was read.
    bool Succeeded() const;
    // The HTTP status of the reply (after redirects); 0 before the headers or without a reply.
    int Status() const;
    // The announced length of the body, -1 when the reply announces none.
    int64_t ContentLength() const;
    // Aborts the transfer; a Read that waits returns 0. Safe inside a Read (from an event handler);
    // the request itself is destroyed only by its owner, never while a Read runs.
    void Close();
    bool Closed() const { return m_closed; }

private:
    std::unique_ptr<http::Request> m_impl;
    bool m_closed = false;
};

} // namespace tf
