#pragma once

#include "HVCore/Logging/HVError.h"

#include <QFlags>
#include <QString>
#include <QUrl>

#include <functional>

namespace HV::Platform {

// Coordinated access to files among the parts of this process. Readers of an
// item share it; a writer has it alone. An item is a file or a folder, and a
// folder covers what lies inside it: a write of a folder waits for every
// access inside it, and the other way round. Requests that conflict are
// granted in the order they arrived.
//
// Access lasts while the accessor runs. A thread must not ask again for an
// item that it holds in a conflicting way: it would wait on itself.
class FileCoordinator final
{
public:
    enum class ReadingOption {
        withoutChanges = 1,
        resolvesSymbolicLink = 2,
        immediatelyAvailableMetadataOnly = 4,
        forUploading = 8,
    };
    Q_DECLARE_FLAGS(ReadingOptions, ReadingOption)

    enum class WritingOption {
        forDeleting = 1,
        forMoving = 2,
        forMerging = 4,
        forReplacing = 8,
        contentIndependentMetadataOnly = 16,
    };
    Q_DECLARE_FLAGS(WritingOptions, WritingOption)

    // Blocks until reading is granted, then calls the accessor with the URL
    // under which the item was granted (its target when
    // resolvesSymbolicLink is set and it is a symbolic link). Throws
    // FileCoordinationError, without calling the accessor, when the URL is
    // not a local file URL.
    void coordinateReadingItem(const QUrl& url, ReadingOptions options,
                               const std::function<void(const QUrl&)>& accessor);

    // The same for writing.
    void coordinateWritingItem(const QUrl& url, WritingOptions options,
                               const std::function<void(const QUrl&)>& accessor);
};

// Why an item could not be coordinated.
class FileCoordinationError final : public HVError
{
public:
    enum class Code {
        unsupportedURL,
    };

    FileCoordinationError(Code code, QUrl url);

    Code code() const { return m_code; }
    const QUrl& url() const { return m_url; }

private:
    Code m_code;
    QUrl m_url;
};

} // namespace HV::Platform

Q_DECLARE_OPERATORS_FOR_FLAGS(HV::Platform::FileCoordinator::ReadingOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(HV::Platform::FileCoordinator::WritingOptions)
