#pragma once
// Reads one HTTP/1.1 reply from the bytes of its connection as they come, and
// tells when it is over: at the length it announced, after its last (empty)
// chunk, or, for a reply that announces neither, at the end of the connection.
// A connection that ends sooner leaves the reply failed, whatever came.

#include "core/HttpExchange.h"

#include <QByteArray>

namespace httpExchange {

class ReplyReader {
public:
    // Takes in at most maxBytes of body: a reply that announces or sends more fails as too large.
    explicit ReplyReader(qint64 maxBytes);

    enum class State { headers, body, done, failed };

    // Takes in more bytes of the connection.
    void feed(const QByteArray &bytes);
    // The connection ended: only a reply that ends with its connection is whole here.
    void endOfStream();
    // The time is up: whatever came, the reply did not end.
    void abandon();

    State state() const { return m_state; }
    bool isOver() const { return m_state == State::done || m_state == State::failed; }
    // Status, headers and body as read (whole = false: the caller decides that from state()).
    const Reply &reply() const { return m_reply; }

private:
    enum class Framing { length, chunked, close };
    enum class Chunk { size, data, dataEnd, trailer };

    void fail();
    void tooLarge();
    bool takeLine(QByteArray *line);
    bool readHeaders();
    bool append(const QByteArray &bytes);
    bool readBody();
    bool readChunk();

    const qint64 m_limit;
    State m_state = State::headers;
    Framing m_framing = Framing::close;
    Chunk m_chunk = Chunk::size;
    qint64 m_length = 0;
    qint64 m_chunkLeft = 0;
    QByteArray m_buffer;
    Reply m_reply;
};

} // namespace httpExchange
