/*
 * Reads one HTTP reply piece by piece. feed adds bytes to a buffer, then calls readHeaders or
 * readBody (readChunk for chunked replies) again and again while each one makes progress, so a
 * reply split anywhere across calls is read the same way. readHeaders picks the framing from the
 * final reply's headers and skips interim 1xx replies. The body readers copy bytes into the reply
 * through append, which enforces the byte limit. Once done or failed, feed still buffers bytes but
 * reads nothing more.
 */
#include "core/HttpReplyReader.h"

#include <utility>

namespace httpExchange {

namespace {

// Without this cap, a peer that never ends its headers or a chunk-size line would make the buffer
// grow without bound; past 64 KiB with no line end, the reply fails.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024; // status line and headers, or one chunk-size line

} // namespace

// A negative maxBytes becomes 0, so only an empty body fits.
ReplyReader::ReplyReader(qint64 maxBytes) : m_limit(qMax<qint64>(0, maxBytes)) { }

void ReplyReader::feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    // A reader returns true when it took a whole unit and more may follow. For example, one feed
    // that holds the headers and a complete Content-Length body reads both: readHeaders returns
    // true, then readBody finishes the reply.
    bool progress = true;
    while (progress && (m_state == State::headers || m_state == State::body))
        progress = m_state == State::headers ? readHeaders() : readBody();
}

void ReplyReader::endOfStream()
{
    // Only a reply framed by the end of its connection is complete here; headers still missing, a
    // short length or an unfinished chunk all fail.
    if (m_state == State::body && m_framing == Framing::close)
        m_state = State::done;
    else if (m_state != State::done)
        m_state = State::failed;
}

void ReplyReader::abandon()
{
    if (m_state != State::done)
        m_state = State::failed;
}

void ReplyReader::fail()
{
    m_state = State::failed;
}

void ReplyReader::tooLarge()
{
    // The partial body is dropped, so the tooLarge flag is all that the caller sees of it.
    m_reply.tooLarge = true;
    m_reply.body.clear();
    m_state = State::failed;
}

// One line ending in CR LF (or LF) from the buffer, without its end.
bool ReplyReader::takeLine(QByteArray *line)
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return false;
    *line = m_buffer.left(end);
    if (line->endsWith('\r'))
        line->chop(1);
    m_buffer.remove(0, end + 1);
    return true;
}

bool ReplyReader::readHeaders()
{
    // The headers end at the first empty line, whichever line ends they use.
    qsizetype end = m_buffer.indexOf("\r\n\r\n");
    qsizetype endLength = 4;
    const qsizetype bare = m_buffer.indexOf("\n\n");
    // The earlier of the two terminators wins: "HTTP/1.1 200 OK\n\n" has no CR LF CR LF, so bare
    // is 15 and endLength is 2.
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        endLength = 2;
    }
    if (end < 0) {
        if (m_buffer.size() > kMaxHeaderBytes)
            fail();
        return false;
    }
    // Each line keeps its '\r' here; the trimmed calls below remove it.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + endLength);

    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    // "HTTP/1.1 200 OK" splits into "HTTP/1.1", "200" and "OK", so the second field is the status.
    const int status = statusLine.value(1).toInt(&ok);
    if (!statusLine.first().startsWith("HTTP/") || !ok || status < 100 || status > 999) {
        fail();
        return false;
    }
    QByteArray transferEncoding;
    QByteArray contentLength;
    // The reply is reset so that headers of an interim 1xx reply never carry over to the final
    // one.
    m_reply = Reply();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "location")
            m_reply.location = value;
        else if (name == "content-type")
            m_reply.contentType = value;
        else if (name == "transfer-encoding")
            transferEncoding = value.toLower();
        else if (name == "content-length")
            contentLength = value;
    }
    m_reply.status = status;
    // Returning true makes feed read the next header block at once.
    if (status < 200) // an interim answer; the real one follows
        return true;

    m_state = State::body;
    if (status == 204 || status == 304) {
        m_state = State::done;
    } else if (transferEncoding.contains("chunked")) {
        m_framing = Framing::chunked;
    } else if (!contentLength.isEmpty()) {
        m_length = contentLength.toLongLong(&ok);
        if (!ok || m_length < 0)
            fail();
        else if (m_length > m_limit)
            tooLarge();
        else
            m_framing = Framing::length;
        // A Content-Length of 0 ends the reply at once; feed would never call readBody for it.
        if (m_state == State::body && m_length == 0)
            m_state = State::done;
    } else {
        m_framing = Framing::close;
    }
    return true;
}

bool ReplyReader::append(const QByteArray &bytes)
{
    if (m_reply.body.size() + bytes.size() > m_limit) {
        tooLarge();
        return false;
    }
    m_reply.body += bytes;
    return true;
}

bool ReplyReader::readBody()
{
    switch (m_framing) {
    case Framing::close: {
        // All buffered bytes belong to the body, so nothing is left to loop over.
        const QByteArray bytes = std::exchange(m_buffer, QByteArray());
        append(bytes);
        return false;
    }
    case Framing::length: {
        // Only the bytes still owed are taken: with a length of 10, 6 bytes already read and 8
        // buffered, 4 are taken and the other 4 stay in the buffer.
        const QByteArray bytes = m_buffer.left(m_length - m_reply.body.size());
        m_buffer.remove(0, bytes.size());
        if (append(bytes) && m_reply.body.size() == m_length)
            m_state = State::done;
        return false;
    }
    case Framing::chunked:
        return readChunk();
    }
    return false;
}

bool ReplyReader::readChunk()
{
    QByteArray line;
    switch (m_chunk) {
    case Chunk::size: {
        if (!takeLine(&line)) {
            if (m_buffer.size() > kMaxHeaderBytes)
                fail();
            return false;
        }
        const qsizetype extension = line.indexOf(';');
        bool ok = false;
        // The size is hexadecimal, and any extension after ';' is ignored: "1a;x=y" gives 26.
        m_chunkLeft = line.left(extension < 0 ? line.size() : extension).trimmed().toLongLong(&ok, 16);
        if (!ok || m_chunkLeft < 0) {
            fail();
            return false;
        }
        m_chunk = m_chunkLeft == 0 ? Chunk::trailer : Chunk::data;
        return true;
    }
    case Chunk::data: {
        if (m_buffer.isEmpty())
            return false;
        // left() never takes more than is buffered, so a chunk may arrive over several feeds.
        const QByteArray bytes = m_buffer.left(m_chunkLeft);
        m_buffer.remove(0, bytes.size());
        m_chunkLeft -= bytes.size();
        if (!append(bytes))
            return false;
        if (m_chunkLeft == 0)
            m_chunk = Chunk::dataEnd;
        return true;
    }
    case Chunk::dataEnd:
        if (!takeLine(&line))
            return false;
        // The chunk's data must be followed directly by a line end.
        if (!line.isEmpty()) {
            fail();
            return false;
        }
        m_chunk = Chunk::size;
        return true;
    case Chunk::trailer:
        if (!takeLine(&line))
            return false;
        // Trailer lines are read and dropped until the empty line.
        if (line.isEmpty()) // the end of the last chunk
            m_state = State::done;
        return true;
    }
    return false;
}

} // namespace httpExchange
