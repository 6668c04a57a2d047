#pragma once

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

// The conversion helper's side of an exchange: a shell script standing as
// "TalvoTools" in the libexec folder of an application folder of its own,
// where the launcher looks while the stub lives. Each test has its own
// folder, so tests may run side by side.
class HelperStub final
{
public:
    // A stub that runs the body; without a body there is no helper at all.
    explicit HelperStub(const std::optional<QByteArray>& body, bool executable = true)
        : m_hook(&TalvoToolsConversion::setApplicationFolderOverride, QString())
    {
        EXPECT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("bin"));
        QDir(m_root.path()).mkpath(QStringLiteral("libexec"));
        TalvoToolsConversion::setApplicationFolderOverride(m_root.filePath(QStringLiteral("bin")));
        if (!body)
            return;
        QFile file(helperPath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + *body);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        file.setPermissions(permissions);
    }

    QString helperPath() const { return m_root.filePath(QStringLiteral("libexec/TalvoTools")); }
    // A file in the stub's folder (what the stub writes for the test).
    QString path(const QString& name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root;
    ScopedHook<std::optional<QString>> m_hook;
};

// The application's string tables for a test: a bundle of its own with an
// English table, the main bundle while it lives.
class ScopedMainBundle final
{
public:
    explicit ScopedMainBundle(const QVariantMap& englishTable) : m_previous(HVBundle::main())
    {
        EXPECT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("en.lproj"));
        QFile table(m_root.filePath(QStringLiteral("en.lproj/Localizable.json")));
        EXPECT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(QJsonDocument(QJsonObject::fromVariantMap(englishTable)).toJson());
        table.close();
        HVBundle::setMain(HVBundle::at(m_root.path()));
    }
    ~ScopedMainBundle() { HVBundle::setMain(m_previous); }
    ScopedMainBundle(const ScopedMainBundle&) = delete;
    ScopedMainBundle& operator=(const ScopedMainBundle&) = delete;

private:
    QTemporaryDir m_root;
    HVBundle m_previous;
};
