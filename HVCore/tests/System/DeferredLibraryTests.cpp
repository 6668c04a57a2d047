/*
 * Exercises DeferredLibrary with the maths library, once looked up beside a known address and once
 * by bare soname, and with a library that does not exist. Failures are expected as null entries, a
 * log line and a lasting flag.
 */
#include "HVCore/System/DeferredLibrary.h"

#include "HVCore/tests/LogCapture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gnu/libc-version.h>

namespace {

// An address inside the C library, whose folder holds the maths library: a
// function no sanitizer intercepts (clang's put dlopen into the executable).
const void* inTheCLibrary()
{
    return reinterpret_cast<const void*>(&gnu_get_libc_version);
}

} // namespace

TEST(DeferredLibrary, LoadsBesideItsNeighbourAndResolvesItsEntries)
{
    DeferredLibrary library(QStringLiteral("libm.so.6"), inTheCLibrary());
    Dl_info info{};
    // Unlike most C calls, dladdr() returns 0 on failure.
    ASSERT_NE(dladdr(inTheCLibrary(), &info), 0);
    EXPECT_TRUE(library.path().endsWith(QStringLiteral("/libm.so.6")));
    EXPECT_TRUE(library.path().startsWith(QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath()));

    using Cosine = double (*)(double);
    // The lookup knows only the name, so Cosine must match the C signature exactly.
    const auto cosine = deferredFunction<Cosine>(library, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(library.hasEverySymbolAsked());

    LogCapture log;
    EXPECT_EQ(library.resolve("no_such_function_here"), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("The library libm.so.6 has no no_such_function_here")), 1);
    EXPECT_FALSE(library.hasEverySymbolAsked());
    EXPECT_NE(library.resolve("cos"), nullptr);
    // One failed lookup is remembered: finding cos afterwards does not turn the answer back to
    // true.
    EXPECT_FALSE(library.hasEverySymbolAsked());
}

TEST(DeferredLibrary, ALibraryOfTheSystemIsFoundByItsSoname)
{
    DeferredLibrary library(QStringLiteral("libm.so.6"));
    // With no neighbour address the path stays a bare name, without a folder.
    EXPECT_EQ(library.path(), QStringLiteral("libm.so.6"));
    using Cosine = double (*)(double);
    const auto cosine = deferredFunction<Cosine>(library, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(DeferredLibrary, AMissingLibraryGivesNoEntriesAndIsReportedOnce)
{
    DeferredLibrary library(QStringLiteral("libTalvoNoSuchLibrary.so"), inTheCLibrary());
    // Capturing starts after construction, so the one message counted below comes from the first
    // resolve().
    LogCapture log;
    EXPECT_EQ(library.resolve("anything"), nullptr);
    EXPECT_EQ(library.resolve("anything"), nullptr);
    EXPECT_FALSE(library.hasEverySymbolAsked());
    EXPECT_EQ(log.count(QStringLiteral("Cannot load ") + library.path()), 1);
}
