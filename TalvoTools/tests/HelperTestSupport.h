#pragma once

#include "TalvoTools/HelperOutput.h"

#include "HVCore/tests/ScopedHook.h"
#include "Talvo_4/tests/TalvoTestSupport.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>

// The built helper, in <build>/libexec beside the tests' <build>/bin.
inline QString helperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/TalvoTools");
}

inline TalvoTestSupport::RunResult runHelper(const QStringList& arguments,
                                             const std::optional<QProcessEnvironment>& environment = std::nullopt)
{
    return TalvoTestSupport::runProgram(helperPath(), arguments, {}, environment);
}

// The lines the helper's parts write while it lives, in place of standard
// output.
class CapturedHelperOutput final
{
public:
    CapturedHelperOutput()
        : m_hook(&HelperOutput::setLineWriter, [this](const QString& line) { m_lines.append(line); })
    {
    }
    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
    ScopedHook<HelperOutput::LineWriter> m_hook;
};
