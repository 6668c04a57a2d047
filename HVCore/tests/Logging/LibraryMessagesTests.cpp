/*
 * Sends one message through each library channel (a Qt category, libtiff, GLib and Qt's own
 * logger) while the log and standard error are both recorded, and checks that it lands in the
 * first and not in the second. A warning of the program's own must then still reach standard
 * error. The second test checks the text form of an entry by itself.
 */
#include "HVCore/Logging/LibraryMessages.h"

#include "HVCore/tests/LogCapture.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <glib.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Collects what the process writes to standard error while it lives.
class ErrorCapture final
{
public:
    ErrorCapture()
    {
        // The temporary file has a descriptor only once it is open, and dup2 below needs one.
        m_file.open();
        // Text buffered before the capture must go to the old target, so it is flushed before the
        // switch.
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~ErrorCapture()
    {
        // What is still buffered belongs to the capture and is flushed before descriptor 2 goes
        // back to its old target.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    QString text()
    {
        std::fflush(stderr);
        // The file is opened a second time by name, so reading from its start does not move the
        // offset at which standard error goes on writing.
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

Q_LOGGING_CATEGORY(svgCategory, "qt.svg")

} // namespace

// The program's core start installs the handlers (as the test main's does):
// what Qt's readers, libtiff and GLib say of their own reaches the log and
// not standard error; the program's own Qt warnings keep their way.
TEST(LibraryMessages, WhatTheLibrariesSayGoesToTheLogOnly)
{
    LibraryMessages::install();
    LogCapture log;
    ErrorCapture errors;
    const struct {
        const char* source;
        const char* text;
        std::function<void()> say;
    } cases[] = {
        {"qt.svg", "Could not create image from \"missing.png\"",
         [] { qCWarning(svgCategory, "Could not create image from \"%s\"", "missing.png"); }},
        {"libtiff (foo)", "Sorry, can not handle image with PhotometricInterpretation=34892.",
         [] { TIFFError("foo", "Sorry, can not handle image with %s=%d.", "PhotometricInterpretation", 34892); }},
        {"libtiff (TIFFReadDirectory)", "Unknown field with tag 50706",
         [] { TIFFWarning("TIFFReadDirectory", "Unknown field with tag %d", 50706); }},
        {"VIPS", "truncated file", [] { g_log("VIPS", G_LOG_LEVEL_WARNING, "truncated file"); }},
        // As Qt's own code, built without its source file, says one.
        {"Qt", "QProcessPrivate::createPipe: Cannot create pipe 0x5558 (Too many open files)",
         [] { QMessageLogger().warning("QProcessPrivate::createPipe: Cannot create pipe %p (Too many open files)",
                                        reinterpret_cast<void*>(0x5558)); }},
    };
    // Both captures run on through the loop, so each round looks for its own text and not for an
    // empty error output.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.source);
        entry.say();
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(entry.source) + QStringLiteral(": ")
                                        + QString::fromUtf8(entry.text)))
            << log.text().toStdString();
        EXPECT_FALSE(errors.text().contains(QString::fromUtf8(entry.text))) << errors.text().toStdString();
    }
    qWarning("a warning of the program's own");
    EXPECT_TRUE(errors.text().contains(QStringLiteral("a warning of the program's own"))) << errors.text().toStdString();
}

TEST(LibraryMessages, AnEntryIsTheSourceAndTheTextWithoutItsLineBreaks)
{
    EXPECT_EQ(LibraryMessages::entry(QStringLiteral("qt.svg"), QStringLiteral("Could not create image\n")),
              QStringLiteral("qt.svg: Could not create image"));
    // Only line breaks at the end are dropped: "\r\n" goes, the break between the two words stays.
    EXPECT_EQ(LibraryMessages::entry(QStringLiteral("VIPS"), QStringLiteral("two\nlines\r\n")),
              QStringLiteral("VIPS: two\nlines"));
}
