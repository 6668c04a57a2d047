#pragma once

#include "HVCore/Platform/FileCoordinator.h"

#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QUrl>

// Waiting for coordinated access to a file without blocking the caller.

namespace HV::FileCoordinator {

using ReadingOption = HV::Platform::FileCoordinator::ReadingOption;
using ReadingOptions = HV::Platform::FileCoordinator::ReadingOptions;
using WritingOption = HV::Platform::FileCoordinator::WritingOption;
using WritingOptions = HV::Platform::FileCoordinator::WritingOptions;

// Waits on a background thread until reading of the item is granted and
// gives the URL under which it was granted (it can differ from the one asked
// for). Access ends as soon as it is granted: the result tells where the file
// is, and the caller's later reading is not covered. Fails with the
// coordinator's error, unchanged. The caller resumes on its own thread.
QCoro::Task<QUrl> coordinateReading(QUrl url, ReadingOptions options);

// The same for writing.
QCoro::Task<QUrl> coordinateWriting(QUrl url, WritingOptions options);

// The pool the waits run on, a thread each.
QThreadPool& threads();

} // namespace HV::FileCoordinator
