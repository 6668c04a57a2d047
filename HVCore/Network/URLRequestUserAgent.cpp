#include "HVCore/Network/URLRequestUserAgent.h"

using UserAgent = URLRequestUserAgent;

std::optional<UserAgent> UserAgent::decoded(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return UserAgent(value.toString());
}

UserAgent UserAgent::standard() { return macOS::Safari14(); }
UserAgent UserAgent::defaultMobile() { return iOS::Safari14(); }

UserAgent UserAgent::macOS::Chrome56()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_12_3) AppleWebKit/537.36 (KHTML, like Gecko) "
                                    "Chrome/56.0.2924.87 Safari/537.36"));
}

UserAgent UserAgent::macOS::Chrome69()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_14_0) AppleWebKit/537.36 (KHTML, like Gecko) "
                                    "Chrome/69.0.3497.100 Safari/537.36"));
}

UserAgent UserAgent::macOS::Chrome79()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_1) AppleWebKit/537.36 (KHTML, like Gecko) "
                                    "Chrome/79.0.3945.16 Safari/537.36"));
}

UserAgent UserAgent::macOS::Chrome89()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 11_2_2) AppleWebKit/537.36 (KHTML, like Gecko) "
                                    "Chrome/89.0.4389.72 Safari/537.36"));
}

UserAgent UserAgent::macOS::Firefox54()
{
    return UserAgent(
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10.12; rv:54.0) Gecko/20100101 Firefox/54.0"));
}

UserAgent UserAgent::macOS::Firefox62()
{
    return UserAgent(
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10.14; rv:62.0) Gecko/20100101 Firefox/62.0"));
}

UserAgent UserAgent::macOS::Safari10()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_12) AppleWebKit/602.1.50 (KHTML, like Gecko) "
                                    "Version/10.0 Safari/602.1.50"));
}

UserAgent UserAgent::macOS::Safari12()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_14) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                                    "Version/12.0 Safari/605.1.15"));
}

UserAgent UserAgent::macOS::Safari14()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_6) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                                    "Version/14.0.3 Safari/605.1.15"));
}

UserAgent UserAgent::iOS::Safari8()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (iPad; CPU OS 8_1 like Mac OS X) AppleWebKit/600.1.4 (KHTML, like Gecko) "
                                    "Version/8.0 Mobile/12B410 Safari/600.1.4"));
}

UserAgent UserAgent::iOS::Safari11()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (iPad; CPU iPhone OS 11_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                                    "Version/11.0 Mobile/15E148 Safari/604.1"));
}

UserAgent UserAgent::iOS::Safari14()
{
    return UserAgent(QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS 14_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                                    "Version/14.0 Mobile/15E148 Safari/604.1"));
}
