/*
 * Checks logging from the shaping of one entry up to what reaches standard output. The HVLogFormat
 * tests pass fixed input and compare the returned value, so they need no set-up. The HVLog and
 * HVDebugLog tests work on state shared by the whole process, the logging switch and the log
 * proxy, and expect logging to be on when they start. A test that changes either one puts it back
 * before it ends, because later tests read the same state.
 */
#include "LogCapture.h"

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVLog.h"

#include <gtest/gtest.h>

namespace {

struct EntryCase
{
    const char* name;
    QString message;
    QString file;
    // No value means the message is not wrapped.
    std::optional<int> width;
    // Each level puts four spaces before each line of the message.
    int indentationLevel;
    QString expected;
};

// The entry: file name, line, method and the message shaped by width and level.
TEST(HVLogFormat, EntriesFollowTheFixedForm)
{
    // Width is counted before indentation and starts anew at each line break. "abcdefgh" with
    // width 4 and level 1 gives "abcd" and "efgh", each behind four spaces, so the written lines
    // are eight wide. "abc\nde" with width 2 gives "ab", "c" and "de". An "e" with a combining
    // accent is two code units but counts as one character. Line breaks are only rewritten when
    // indenting: "\r\n" becomes "\n" at level 2 but stays as it is at level 0.
    const EntryCase cases[] = {
        {"plain", QStringLiteral("Hello"), QStringLiteral("Kit/Conversion.cpp"), std::nullopt, 0,
         QStringLiteral("Conversion.cpp:7.Run::go: Hello")},
        {"empty message", QString(), QStringLiteral("A.cpp"), std::nullopt, 0, QStringLiteral("A.cpp:7.Run::go: ")},
        {"empty message indented", QString(), QStringLiteral("A.cpp"), std::nullopt, 1, QStringLiteral("A.cpp:7.Run::go:     ")},
        {"file without a slash", QStringLiteral("m"), QStringLiteral("Plain.cpp"), std::nullopt, 0, QStringLiteral("Plain.cpp:7.Run::go: m")},
        {"file ending in a slash", QStringLiteral("m"), QStringLiteral("Folder/"), std::nullopt, 0, QStringLiteral(":7.Run::go: m")},
        {"carriage return and line feed, level 2", QStringLiteral("a\r\nb"), QStringLiteral("A.cpp"), std::nullopt, 2,
         QStringLiteral("A.cpp:7.Run::go:         a\n        b")},
        {"carriage return kept at level 0", QStringLiteral("a\r\nb"), QStringLiteral("A.cpp"), std::nullopt, 0,
         QStringLiteral("A.cpp:7.Run::go: a\r\nb")},
        {"every line break indents, empty lines too", QStringLiteral("a\n\nb\u2028c"), QStringLiteral("A.cpp"), std::nullopt, 1,
         QStringLiteral("A.cpp:7.Run::go:     a\n    \n    b\n    c")},
        {"wrapped and indented", QStringLiteral("abcdefgh"), QStringLiteral("A.cpp"), 4, 1,
         QStringLiteral("A.cpp:7.Run::go:     abcd\n    efgh")},
        {"wrapped by characters, not code units", QStringLiteral("e\u0301e\u0301e\u0301"), QStringLiteral("A.cpp"), 2, 0,
         QStringLiteral("A.cpp:7.Run::go: e\u0301e\u0301\ne\u0301")},
        {"wrapping keeps line breaks", QStringLiteral("abc\nde"), QStringLiteral("A.cpp"), 2, 0,
         QStringLiteral("A.cpp:7.Run::go: ab\nc\nde")},
    };
    for (const EntryCase& testCase : cases) {
        // Names the failing row, as the expectation alone would not tell which one it was.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(HV::LogFormat::entry(testCase.message, HVLogLocation{QStringLiteral("Run::go"), testCase.file, 7},
                                       testCase.width, testCase.indentationLevel),
                  testCase.expected);
    }
}

TEST(HVLogFormat, DateLineAfterMoreThanSixtySeconds)
{
    // The limit itself does not count: 60.0 gives no date line, 60.5 does, and so does an infinite
    // interval.
    EXPECT_FALSE(HV::LogFormat::needsDateLine(60.0));
    EXPECT_TRUE(HV::LogFormat::needsDateLine(60.5));
    EXPECT_TRUE(HV::LogFormat::needsDateLine(std::numeric_limits<double>::infinity()));
}

// The method written is the qualified name without return type or arguments.
TEST(HVLogFormat, MethodNamesAreShortAndReadable)
{
    // The name has to be found among spaces and brackets that do not end it, such as the comma in
    // "std::map<int, int>" or the first pair of parentheses in "operator()(int)". A trailing
    // lambda part is dropped, leaving the enclosing method, and both spellings of the anonymous
    // namespace come out as "{anonymous}".
    const std::pair<const char*, const char*> cases[] = {
        {"void SettingsManager::storeObject(const QVariant&, const QString&)", "SettingsManager::storeObject"},
        {"static SettingsManager& SettingsManager::shared()", "SettingsManager::shared"},
        {"int main(int, char**)", "main"},
        {"QString SettingsManager::storeObject(const QVariant&, const QString&)::<lambda()>", "SettingsManager::storeObject"},
        {"std::map<int, int> Holder::table() const", "Holder::table"},
        {"void Conversion<T>::start(T) [with T = int]", "Conversion<T>::start"},
        {"bool Filter::operator()(int) const", "Filter::operator()"},
        {"bool Version::operator<(const Version&) const", "Version::operator<"},
        {"const QString* {anonymous}::find(const QString&)", "{anonymous}::find"},
        {"virtual void (anonymous namespace)::Run::go()", "{anonymous}::Run::go"},
    };
    for (const auto& [functionName, expected] : cases)
        EXPECT_EQ(HVLogLocation::methodName(functionName), QString::fromLatin1(expected)) << functionName;
    // Feeds in the name the compiler really gives this function, so the parsing is also tried on
    // more than handwritten text.
    EXPECT_EQ(HVLogLocation::from(std::source_location::current()).method,
              QStringLiteral("{anonymous}::HVLogFormat_MethodNamesAreShortAndReadable_Test::TestBody"));
}

// Switches logging off for one test (the tests run with it on).
class LoggingOff final
{
public:
    LoggingOff() { HVDebugLog::setLoggingEnabled(false); }
    // Turns logging on whatever it was before, so the guard only fits where logging was on. As a
    // destructor it also runs when a failed ASSERT leaves the test early.
    ~LoggingOff() { HVDebugLog::setLoggingEnabled(true); }
};

// With logging off the message is never built.
TEST(HVLog, OffLoggingNeverBuildsTheMessage)
{
    const LoggingOff off;
    ASSERT_TRUE(HVDebugLog::isLoggingDecided());
    ASSERT_FALSE(HVDebugLog::isLoggingEnabled());
    int built = 0;
    // The message is passed as a callable, so the counter tells whether it was ever asked for.
    HVLog([&] {
        ++built;
        return QStringLiteral("costly");
    });
    HVLogStacktrace([&] {
        ++built;
        return QStringLiteral("costly");
    });
    EXPECT_EQ(built, 0);
}

// Forced entries are written while logging is off and leave it off.
TEST(HVLog, ForcedEntryIsWrittenWhileOff)
{
    const LoggingOff off;
    testing::internal::CaptureStdout();
    HVForceLogAt(QStringLiteral("forced"), HVLogLocation{QStringLiteral("Tool::run"), QStringLiteral("X/Tool.cpp"), 3});
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searches for the entry instead of comparing the whole output, so other text around it, such
    // as a date line, does no harm.
    EXPECT_NE(printed.find("Tool.cpp:3.Tool::run: forced\n"), std::string::npos) << printed;
    EXPECT_FALSE(HVDebugLog::isLoggingEnabled());
}

TEST(HVLog, StacktraceHoldsOneDemangledFrameALine)
{
    const QString stack = HVStacktraceString();
    EXPECT_FALSE(stack.endsWith(QLatin1Char('\n')));
    // More than two line breaks means at least four frames, as the last line has none after it.
    EXPECT_GT(stack.count(QLatin1Char('\n')), 2);
    // The function's own frame is part of this text, unlike in the list from HVCaptureCallStack.
    EXPECT_TRUE(stack.contains(QStringLiteral("HVStacktraceString()"))) << stack.toStdString();
    // Functions of internal linkage have no name to show; exported ones do.
    EXPECT_TRUE(stack.contains(QStringLiteral("(testing::Test::Run()+0x"))) << stack.toStdString();
}

TEST(HVLog, CapturedFramesStartAtTheCaller)
{
    const std::vector<void*> frames = HVCaptureCallStack();
    const QStringList lines = HVStacktraceLines(frames);
    // One line for each frame, so positions in both lists match.
    ASSERT_EQ(lines.size(), qsizetype(frames.size()));
    ASSERT_GT(lines.size(), 2);
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("HVCaptureCallStack"))) << lines.join(QLatin1Char('\n')).toStdString();
    // The capture's own frame (an exported function, which would show its
    // name) is left out; the frames of the callers follow.
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("(testing::Test::Run()+0x")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(HVStacktraceLines({}).isEmpty());
}

// Tests that check log text see every entry: the test run logs to its
// standard output through the console proxy, with logging on.
TEST(HVLog, TestRunLogsToTheConsoleThroughTheProxy)
{
    ASSERT_TRUE(HVDebugLog::logProxy());
    EXPECT_TRUE(HVDebugLog::isLoggingDecided());
    EXPECT_TRUE(HVDebugLog::isLoggingEnabled());
    // Must exist before the entry is logged, since it only collects output written during its
    // lifetime.
    LogCapture capture;
    HVLog("An entry for the capture");
    // A count of exactly one also catches an entry that is written twice.
    EXPECT_EQ(capture.count(QStringLiteral("HVLogTests.cpp:")), 1) << capture.text().toStdString();
    EXPECT_EQ(capture.count(QStringLiteral(": An entry for the capture\n")), 1) << capture.text().toStdString();
}

TEST(HVDebugLog, LogFileLivesInTheApplicationDataFolder)
{
    // Holding the shared pointer keeps the proxy alive while it is unset, so that the same object
    // can be put back below.
    const std::shared_ptr<HVDebugLogProxy> proxy = HVDebugLog::logProxy();
    EXPECT_EQ(HVDebugLog::logFileURL(), proxy->logFileURL());
    HVDebugLog::setLogProxy(nullptr);
    // Without a proxy the path is built from the data folder. XDG_DATA_HOME must be set for the
    // run, as an unset variable reads as empty and the expected path would then start at the root.
    EXPECT_EQ(HVDebugLog::logFileURL(), qEnvironmentVariable("XDG_DATA_HOME")
                                            + QStringLiteral("/com.halvard.HVCoreTests/Logs/com.halvard.HVCoreTests.log"));
    // Removing the proxy also makes logging read as off, and putting it back makes it read as on
    // again. The checks in between are EXPECT, not ASSERT, so a failure still reaches the line
    // that restores the proxy.
    EXPECT_FALSE(HVDebugLog::isLoggingEnabled());
    HVDebugLog::setLogProxy(proxy);
    EXPECT_TRUE(HVDebugLog::isLoggingEnabled());
    EXPECT_EQ(HVDebugLog::debugLoggingStatusDidChangeNotification(), QStringLiteral("HVLoggingStatusChangedNotification"));
}

} // namespace
