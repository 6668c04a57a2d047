/*
 * Accepts connections on a free loopback port, collects the bytes of each until a whole request is
 * there, records it and writes the response set for its path. A test sets its responses first,
 * sends requests to url() and then looks at requests() and connectionCount(). All of this runs on
 * Qt signals, so the server's thread needs a running event loop while a request is under way.
 * After an answer the connection is closed, and the client needs a new one for its next request.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

// A small HTTP/1.1 server on 127.0.0.1 for the tests: answers each path as
// told and records every request and connection it gets.
class TestHTTPServer final : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Gives the first field of that name in the order received, ignoring case. An absent field
        // gives nullopt, which tells it apart from a field with an empty value.
        std::optional<QByteArray> header(const QByteArray& name) const
        {
            for (const auto& [fieldName, value] : headers) {
                if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            }
            return std::nullopt;
        }
    };

    struct Response
    {
        enum class Behaviour {
            answer,
            // Announces the whole body, sends half of it and closes.
            closeMidBody,
            // Reads the request and never answers.
            neverAnswer,
        };

        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Behaviour behaviour = Behaviour::answer;
    };

    TestHTTPServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connectionCount;
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString& path) const
    {
        // The path is put in last, so percent signs of its own, as in /a%20b, are not taken for
        // place markers. It follows the port directly and has to start with a slash.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    quint16 port() const { return m_server.serverPort(); }

    // The key is the request target as sent, query included: a response for /a does not answer
    // /a?x=1. A second call for the same path replaces the first.
    void setResponse(const QByteArray& path, Response response) { m_responses.insert(path, std::move(response)); }
    static Response answer(int status, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        Response response;
        response.status = status;
        response.body = std::move(body);
        response.headers = std::move(headers);
        return response;
    }

    const QList<Request>& requests() const { return m_requests; }
    int connectionCount() const { return m_connectionCount; }

private:
    void read(QTcpSocket* socket)
    {
        // TCP may deliver a request in pieces, so what has come so far is kept per socket, and an
        // incomplete request waits here for the next readyRead.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        while (true) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            Request request;
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            request.method = requestLine.value(0);
            request.path = requestLine.value(1);
            qsizetype contentLength = 0;
            for (qsizetype index = 1; index < lines.size(); ++index) {
                const QByteArray line = lines.at(index).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    contentLength = value.toLongLong();
            }
            // The 4 is the length of the blank line that ends the header. With end at 60 and a
            // Content-Length of 5 the request is complete at 69 bytes; what follows stays in the
            // buffer for the next round.
            if (buffer.size() < end + 4 + contentLength)
                return;
            request.body = buffer.mid(end + 4, contentLength);
            buffer.remove(0, end + 4 + contentLength);
            m_requests.append(request);
            respond(socket, request);
        }
    }

    void respond(QTcpSocket* socket, const Request& request)
    {
        const Response response = m_responses.value(request.path, answer(404, QByteArrayLiteral("Not here")));
        if (response.behaviour == Response::Behaviour::neverAnswer)
            return;
        QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        // A Content-Length set by the test replaces the computed one, so a test can announce a
        // length that differs from the body.
        bool hasLength = false;
        for (const auto& [name, value] : response.headers) {
            text += name + ": " + value + "\r\n";
            hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        }
        if (!hasLength)
            text += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        text += "Connection: close\r\n\r\n";
        // HEAD gets the length without the bytes. For closeMidBody a body of 9 bytes is announced
        // as 9 and cut after 4.
        if (request.method != "HEAD") {
            if (response.behaviour == Response::Behaviour::closeMidBody)
                text += response.body.left(response.body.size() / 2);
            else
                text += response.body;
        }
        socket->write(text);
        socket->flush();
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_connectionCount = 0;
};
