/*
 * Supplies the hash of a permission question, the one shared processor that asks such questions,
 * and the key of the setting that turns them off.
 */
#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"

// Covers the fields that operator== compares, so equal payloads hash alike. No callback and an
// empty one share a hash but still compare unequal.
size_t qHash(const AutomationURLConfirmationRequestPayload& payload, size_t seed)
{
    return qHashMulti(seed, payload.url, payload.source, payload.files, payload.presetName, payload.removesOriginals,
                      payload.callbackURL.value_or(QUrl()));
}

AutomationURLConfirmationProcessor& AutomationURLConfirmationProcessor::shared()
{
    // Created on first use and not deleted, so it stays usable during static destruction.
    static auto* const processor = new AutomationURLConfirmationProcessor();
    return *processor;
}

const SettingsManager::TypedKey<bool>& AutomationURLConfirmationProcessor::allowsWithoutAskingKey()
{
    static const SettingsManager::TypedKey<bool> key(QStringLiteral("HVAllowAutomationURLsWithoutAsking"), false);
    return key;
}
