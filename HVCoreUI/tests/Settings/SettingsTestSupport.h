#pragma once

#include "HVCoreUI/Settings/SettingsPane.h"

#include "HVCore/Application/HVPrivacyPolicyRule.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace SettingsTesting {

// A pane of a name, phrases and a label for its content.
class StubPane final : public SettingsPane
{
public:
    StubPane(QString identifier, QString name, QStringList phrases = {}, bool scrolls = false)
        : m_id(std::move(identifier)), m_name(std::move(name)), m_phrases(std::move(phrases)), m_scrolls(scrolls)
    {
    }

    QIcon icon() const override { return {}; }
    QString id() const override { return m_id; }
    QString name() const override { return m_name; }
    bool requiresScrollView() const override { return m_scrolls; }
    QStringList searchablePhrases() const override { return m_phrases; }
    QWidget* makeBody() const override
    {
        auto* body = new QLabel(QStringLiteral("Content of ") + m_name);
        body->setAlignment(Qt::AlignCenter);
        return body;
    }

private:
    QString m_id;
    QString m_name;
    QStringList m_phrases;
    bool m_scrolls;
};

// The privacy rules for a test scope; the previous ones come back after.
class ScopedPrivacyRules final
{
public:
    explicit ScopedPrivacyRules(QList<HVPrivacyPolicyRule> rules)
        : m_previous(std::exchange(HVPrivacyPoliciesProvider::privacyPolicies(), std::move(rules)))
    {
    }
    ~ScopedPrivacyRules() { HVPrivacyPoliciesProvider::privacyPolicies() = m_previous; }

private:
    QList<HVPrivacyPolicyRule> m_previous;
};

// A settings value for a test scope; the stored one (or none) comes back.
class ScopedStoredValue final
{
public:
    explicit ScopedStoredValue(QString key)
        : m_key(std::move(key)), m_previous(SettingsManager::shared().storedObject(m_key))
    {
    }
    ~ScopedStoredValue() { SettingsManager::shared().storeObject(m_previous, m_key); }

private:
    QString m_key;
    QVariant m_previous;
};

} // namespace SettingsTesting
