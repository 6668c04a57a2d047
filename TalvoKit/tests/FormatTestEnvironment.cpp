#include "HVCore/tests/ConsoleLog.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// The settings stores of the tests live in a folder of their own, never in
// the user's configuration; log entries go to standard output, where the
// tests capture them.
const bool configured = [] {
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    return true;
}();

class ConsoleLogEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { ConsoleLog::install(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ConsoleLogEnvironment);

} // namespace
