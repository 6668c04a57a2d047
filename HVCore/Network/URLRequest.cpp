#include "HVCore/Network/URLRequest.h"

#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Network/JSONHelper.h"

URLRequest::URLRequest(QUrl url, CachePolicy cachePolicy, std::chrono::milliseconds timeoutInterval)
    : m_url(std::move(url)), m_cachePolicy(cachePolicy), m_timeoutInterval(timeoutInterval)
{
}

std::optional<QString> URLRequest::headerField(const QString& name) const
{
    for (const auto& [fieldName, value] : m_headerFields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void URLRequest::setHeaderField(const QString& name, const std::optional<QString>& value)
{
    for (qsizetype index = 0; index < m_headerFields.size(); ++index) {
        if (m_headerFields.at(index).first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (value)
            m_headerFields[index].second = *value;
        else
            m_headerFields.removeAt(index);
        return;
    }
    if (value)
        m_headerFields.append({name, *value});
}

void URLRequest::setFormBody(const QMap<QString, QString>& form)
{
    m_httpBody = HV::Dictionary::urlQueryString(form).toUtf8();
}

void URLRequest::setJSONBody(const QVariant& value)
{
    m_httpBody = JSONHelper::write(value).data;
}

QNetworkRequest URLRequest::networkRequest() const
{
    QNetworkRequest request(m_url);
    for (const auto& [name, value] : m_headerFields)
        request.setRawHeader(name.toUtf8(), value.isNull() ? QByteArray("") : value.toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         m_cachePolicy == CachePolicy::reloadIgnoringLocalCacheData ? QNetworkRequest::AlwaysNetwork
                                                                                     : QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(int(m_timeoutInterval.count()));
    if (!m_followsRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}
