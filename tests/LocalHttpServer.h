#pragma once
// A small HTTP server on 127.0.0.1 at a free port for the tests of downloads: each path has a
// canned answer, and every request's head is kept. Nothing leaves the machine.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tf::test {

struct Answer {
    int status = 200;
    QByteArray body;
    // Extra header lines, each ended by CR LF.
    QByteArray headers = {};
    // Announce the body's length (else the end of the connection ends the body).
    bool announce = true;
    // Send only this many bytes of the body, then close (-1: all of it).
    int cutAt = -1;
    // Send the body in pieces of this many bytes, one piece every `everyMs` (0: at once).
    int piece = 0;
    int everyMs = 0;
    // With pieces: stop sending after this many bytes and keep the connection open, a server that
    // stalls (-1: send it all).
    int stallAt = -1;
};

class LocalHttpServer : public QObject {
public:
    LocalHttpServer() {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) serve(s);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    // "http://127.0.0.1:port/" + path.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/" + path;
    }
    std::string site() const { return "127.0.0.1:" + std::to_string(m_server.serverPort()); }
    void answer(const std::string& path, Answer a) { m_answers["/" + path] = std::move(a); }
    // The heads of the requests received so far.
    const std::vector<QByteArray>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* s) {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
            head->append(s->readAll());
            if (!head->contains("\r\n\r\n") || head->isEmpty()) return;
            m_requests.push_back(*head);
            const QByteArray path = head->split(' ').value(1);
            head->clear();
            respond(s, path);
        });
    }
    void respond(QTcpSocket* s, const QByteArray& path) {
        auto it = m_answers.find(path.toStdString());
        const Answer a = it != m_answers.end() ? it->second : Answer{.status = 404, .body = "no such page"};
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nConnection: close\r\n" + a.headers;
        if (a.announce) out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        out += "\r\n";
        s->write(out);
        const QByteArray body = a.cutAt >= 0 ? a.body.left(a.cutAt) : a.body;
        if (a.piece <= 0) {
            s->write(body);
            s->disconnectFromHost();
            return;
        }
        auto* timer = new QTimer(s);
        auto sent = std::make_shared<int>(0);
        QPointer<QTcpSocket> sock(s);
        const int end = a.stallAt >= 0 ? std::min(a.stallAt, int(body.size())) : int(body.size());
        QObject::connect(timer, &QTimer::timeout, s,
                         [sock, timer, body, sent, end, piece = a.piece, stall = a.stallAt] {
                             if (!sock) return;
                             sock->write(body.mid(*sent, std::min(piece, end - *sent)));
                             *sent = std::min(*sent + piece, end);
                             if (*sent >= end) {
                                 timer->stop();
                                 if (stall < 0) sock->disconnectFromHost();
                             }
                         });
        timer->start(a.everyMs);
    }

    QTcpServer m_server;
    std::map<std::string, Answer> m_answers;
    std::vector<QByteArray> m_requests;
};

} // namespace tf::test
