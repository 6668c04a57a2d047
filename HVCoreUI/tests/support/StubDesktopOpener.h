#pragma once

#include "HVCore/tests/ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace HV::Testing {

// An "xdg-open" of the test's own, first on PATH while it lives: each run
// records its arguments and exits with the given status (3: the desktop has
// no application for it, as on a desktop without a browser).
class StubDesktopOpener final
{
public:
    explicit StubDesktopOpener(int status)
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit "
                     + QByteArray::number(status) + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_path = std::make_unique<ScopedEnvironment>(
            "PATH", m_folder.path() + QLatin1Char(':') + QString::fromLocal8Bit(qgetenv("PATH")));
    }

    // The arguments of its last run; none before the first.
    QStringList arguments() const
    {
        QFile file(m_folder.filePath(QStringLiteral("arguments")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\0'));
        arguments.removeLast();
        return arguments;
    }
    bool ran() const { return QFile::exists(m_folder.filePath(QStringLiteral("arguments"))); }
    // Forgets the runs so far: ran() then waits for the next one.
    void forget() const { QFile::remove(m_folder.filePath(QStringLiteral("arguments"))); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ScopedEnvironment> m_path;
};

} // namespace HV::Testing
