#pragma once

#include "HVCore/Network/HTTPCookieStorage.h"

#include <gtest/gtest.h>

// Every test starts and ends with an empty process-wide cookie store.
class EmptyCookieStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { clearStore(); }
    void TearDown() override { clearStore(); }

    static void clearStore()
    {
        HTTPCookieStorage& storage = HTTPCookieStorage::shared();
        for (const QNetworkCookie& cookie : storage.allCookies())
            storage.deleteCookie(cookie);
    }
};
