/*
 * Holds one process-wide list, empty at first, which callers change through the returned
 * reference.
 */
#include "HVCore/Application/HVPrivacyPolicyRule.h"

QList<HVPrivacyPolicyRule>& HVPrivacyPoliciesProvider::privacyPolicies()
{
    static QList<HVPrivacyPolicyRule> policies;
    return policies;
}
