#pragma once
// Between Http.h and its module tf-http (Modules.h), which holds all the use of Qt Network: the
// module's one entry, tfNewHttpSession (a NewHttpSession), makes a session; the rest goes through
// these interfaces. Http.cpp checks the address and builds the User-Agent before a request.

#include <QString>
#include <QUrl>

#include <cstdint>

namespace tf::http {

class Request {
public:
    virtual ~Request() = default;
    // False once the session that made it was closed.
    virtual bool opened() const = 0;
    virtual int64_t read(char* buffer, int64_t max, int idleTimeoutMs) = 0;
    virtual bool succeeded() const = 0;
    virtual int status() const = 0;
    virtual int64_t contentLength() const = 0;
    virtual void close() = 0;
};

class Session {
public:
    virtual ~Session() = default;
    virtual void close() = 0;
    virtual bool closed() const = 0;
    // Starts a GET of an http or https address; the caller owns the request.
    virtual Request* get(const QUrl& url, const QString& userAgent) = 0;
};

using NewHttpSession = Session* (*)(bool useSystemProxy);

} // namespace tf::http
