/*
 * Reads spans of a file by offset through a few reused windows, and tells afterwards whether the
 * file stayed the same meanwhile. A span missing from the windows is fetched through the source's
 * readAt(), and a failed or short read leaves a lasting mark. changeWhileRead() weighs those marks
 * first, then compares the file's status now with the one taken at opening, so it belongs after
 * the last read.
 */
#include "TalvoKit/Conversion/StructureBytes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StructureBytes {

namespace {

// Windows start on a page, so that reads near one another share one.
constexpr qint64 pageLength = 4096;

} // namespace

FileSource::FileSource(const QString& path)
    : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
{
    // Taken from the descriptor just opened, so later comparisons concern this very file even if
    // its path comes to name another.
    if (m_descriptor >= 0)
        m_opened = status();
}

FileSource::~FileSource()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::optional<FileSource::Status> FileSource::status() const
{
    struct stat information {};
    if (::fstat(m_descriptor, &information) != 0)
        return std::nullopt;
    return Status{qint64(information.st_size), information.st_mtim};
}

qint64 FileSource::readAt(qint64 at, char* into, qint64 length)
{
    for (;;) {
        const ssize_t read = ::pread(m_descriptor, into, size_t(length), off_t(at));
        // A signal may interrupt the read before any byte arrives; only that case is retried,
        // other failures return -1 with errno intact.
        if (read >= 0 || errno != EINTR)
            return qint64(read);
    }
}

// The source is borrowed and must outlive this object. A negative size, such as openedSize() gives
// when unknown, becomes 0.
Bytes::Bytes(Source& source, qint64 size, bool bigEndian)
    : m_bigEndian(bigEndian), m_source(&source), m_size(std::max<qint64>(0, size))
{
}

Bytes::~Bytes() = default;

void Bytes::setCut(int error) const
{
    m_cut = true;
    // The first error is kept; a short read passes 0 and marks only the cut.
    if (error != 0 && m_readError == 0)
        m_readError = error;
}

const char* Bytes::fromWindow(qint64 at, qint64 length) const
{
    if (length > windowLength)
        return nullptr;
    const auto covers = [at, length](const Window& window) {
        return window.start >= 0 && at >= window.start && at + length <= window.start + window.length;
    };
    Window* window = &m_windows[m_lastWindow];
    if (!covers(*window)) {
        const auto found = std::find_if(m_windows.begin(), m_windows.end(), covers);
        if (found != m_windows.end()) {
            window = &*found;
        } else {
            // The window used longest ago takes the new span.
            window = &*std::min_element(m_windows.begin(), m_windows.end(),
                                        [](const Window& one, const Window& other) { return one.used < other.used; });
            // For 100 bytes at 5000 the window starts at 4096. For 32768 bytes at 8000, a start of
            // 4096 would end at 36864, short of 40768, so the window starts at 8000 itself.
            qint64 start = at / pageLength * pageLength;
            if (at + length > start + windowLength)
                start = at;
            const qint64 wanted = std::min(windowLength, m_size - start);
            if (!window->bytes)
                window->bytes = std::make_unique<char[]>(windowLength);
            // The buffer is about to be overwritten, so the window must match no span until the
            // read has succeeded.
            window->start = -1;
            qint64 read = 0;
            while (read < wanted) {
                const qint64 got = m_source->readAt(start + read, window->bytes.get() + read, wanted - read);
                if (got < 0) {
                    setCut(errno);
                    return nullptr;
                }
                if (got == 0)
                    break;
                read += got;
            }
            m_bytesRead += read;
            if (read < wanted) {
                // Shorter than it was when it was opened.
                setCut();
                // What did arrive still serves a span that lies wholly within it.
                if (at + length > start + read)
                    return nullptr;
            }
            window->start = start;
            window->length = read;
        }
        m_lastWindow = int(window - m_windows.data());
    }
    window->used = ++m_uses;
    return window->bytes.get() + (at - window->start);
}

ChangeWhileRead changeWhileRead(const FileSource& file, const Bytes& bytes)
{
    // Asked before wasCut(), because a failed read sets both marks.
    if (bytes.readError() != 0)
        return {Change::unreadable, bytes.readError()};
    if (bytes.wasCut())
        return {Change::gotShorter};
    const std::optional<FileSource::Status> now = file.status();
    if (!now)
        return {Change::unreadable, errno};
    const std::optional<FileSource::Status>& opened = file.openedStatus();
    if (!opened)
        return {Change::unreadable, EBADF};
    if (now->size < opened->size)
        return {Change::gotShorter};
    if (now->size > opened->size)
        return {Change::grew};
    if (now->written.tv_sec != opened->written.tv_sec || now->written.tv_nsec != opened->written.tv_nsec)
        return {Change::changed};
    return {};
}

} // namespace StructureBytes
