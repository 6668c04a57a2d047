#pragma once

#include "HVCore/Logging/HVError.h"

#include <QDateTime>
#include <QString>

// Why a crash report file gives no report (besides a file that cannot be
// read as UTF-8 text and a body that is not JSON, which are HVErrors of
// their own). Its description is the case's name.
class CrashReportParsingError final : public HVError
{
public:
    enum class Case {
        // No thread is marked as the crashed one.
        noCrashThreadFound,
        // The body is not a JSON object.
        invalidObjectType,
        // The body has no "threads" array of objects.
        missingThreads,
        // The report comes from an older build of the application.
        oldAppVersion,
    };

    explicit CrashReportParsingError(Case errorCase) : m_case(errorCase) {}

    Case errorCase() const { return m_case; }
    QString errorDescription() const override;
    bool operator==(const CrashReportParsingError& other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

// A crash report read from its file ("<process>-yyyy-MM-dd-HHmmss.ips": one
// header line, then a JSON body): the crashed thread's stack trace, the
// date of the file's name, the stack traces of every thread, the file's
// text and the file. A value; its identity is the file.
struct CrashReport final
{
    using ParsingError = CrashReportParsingError;

    // The crashed thread's block: "Thread N Crashed", then a line a frame.
    QString crashedThreadStackTrace;
    QDateTime date;
    // Every thread with frames, each block followed by an empty line; ends
    // with a line feed.
    QString fullStackTrace;
    QString reportFileContents;
    // The report file's path.
    QString url;

    const QString& id() const { return url; }
    bool operator==(const CrashReport&) const = default;

    // Reads and parses the file; `applicationBuildNumber` is the running
    // build's, and a report of a smaller build is refused. Throws HVError
    // (unreadable, not UTF-8, not JSON) or ParsingError; logs why first.
    static CrashReport fromFile(const QString& path, const QDateTime& date, const QString& applicationBuildNumber);
    // The running application's build number (AppSetup()).
    static CrashReport fromFile(const QString& path, const QDateTime& date);

    // The text block of one thread's frames: "Thread <index>[ Crashed]", then
    // for each frame its index, a tab and the image's name ("<unknown>"),
    // padded with blanks to the thread's widest, three tabs, the symbol
    // ("????"), " + " and the offset into it.
    static QStringList threadBlock(int index, const QVariantMap& thread, const QStringList& imageNames);
};
