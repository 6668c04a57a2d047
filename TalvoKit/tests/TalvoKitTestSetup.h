#pragma once

#include "HVCore/Application/ApplicationSetup.h"

// The test program's application set-up (named in its information
// dictionary): a command-line tool, as its package type says, except while a
// test lets it play the application (ScopedMainApplication), where the kit
// asks the user for a destination folder.
class TalvoKitTestSetup final : public ApplicationSetup
{
public:
    using ApplicationSetup::ApplicationSetup;

    static void registerClass()
    {
        registerSetupClass(QStringLiteral("TalvoKitTestSetup"), [](const QVariantMap& info, StateProvider provider) {
            return std::make_unique<TalvoKitTestSetup>(info, std::move(provider));
        });
    }

    bool isRunningAsMainApplication() const override { return s_isMainApplication; }

    static inline bool s_isMainApplication = false;
};

class ScopedMainApplication final
{
public:
    ScopedMainApplication() { TalvoKitTestSetup::s_isMainApplication = true; }
    ~ScopedMainApplication() { TalvoKitTestSetup::s_isMainApplication = false; }
    ScopedMainApplication(const ScopedMainApplication&) = delete;
    ScopedMainApplication& operator=(const ScopedMainApplication&) = delete;
};
