#include "HVCore/Network/DataLoader.h"

#include "HVCore/Foundation/XMLParsingError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Network/HTTPSupport.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/TextEncodingConversion.h"

#include <QMutexLocker>
#include <QPointer>

namespace {

const QString downloadMethod = QStringLiteral("downloadData(at:referringFunction:acceptType:requestModifier:)");
const QString headMethod = QStringLiteral("response(for:requestModifier:)");

} // namespace

QString DataLoader::LoadError::errorDescription() const
{
    switch (m_case) {
    case stringDecodingError:
        return QStringLiteral("The downloaded page could not be read as text.");
    case invalidated:
        return QStringLiteral("The download was stopped, because its loader is no longer in use.");
    case noInternetConnection:
        return QStringLiteral("There is no Internet connection.");
    case nonHTTPResponse:
        return QStringLiteral("The answer is not an HTTP response.");
    case invalidJSONResponse:
        return QStringLiteral("The server's answer is not the JSON that was expected.");
    case invalidXMLResponse:
        return QStringLiteral("The server's answer is not valid XML.");
    case wrongJSONFormat:
        return QStringLiteral("The server's JSON answer has an unexpected form.");
    }
    return {};
}

DataLoader::DataLoader(QString identifier, std::shared_ptr<URLSession> session, QObject* parent)
    : QObject(parent),
      m_invalidationLockName(QStringLiteral("com.halvard.data.loader.invalidation.") + identifier),
      m_identifier(std::move(identifier)),
      m_session(std::move(session))
{
}

DataLoader::~DataLoader() = default;

bool DataLoader::isInvalidated() const
{
    const QMutexLocker locker(&m_invalidationLock);
    return m_isInvalidated;
}

std::optional<HTTPURLResponse> DataLoader::lastHTTPURLResponse() const
{
    const QMutexLocker locker(&m_invalidationLock);
    return m_lastHTTPURLResponse;
}

void DataLoader::setLastHTTPURLResponse(std::optional<HTTPURLResponse> response)
{
    const QMutexLocker locker(&m_invalidationLock);
    m_lastHTTPURLResponse = std::move(response);
}

int DataLoader::lastHTTPStatusCode() const
{
    const std::optional<HTTPURLResponse> response = lastHTTPURLResponse();
    return response ? response->statusCode() : 0;
}

QString DataLoader::loaderDescription() const
{
    return QStringLiteral("HVCore.DataLoader");
}

URLRequest DataLoader::makeGETRequest(const QUrl& url, const QString& referringFunction,
                                      const std::optional<URLRequest::ContentType>& acceptType,
                                      const RequestModifier& requestModifier)
{
    if (isInvalidated())
        throw LoadError(LoadError::invalidated);

    URLRequest request(url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, m_timeouts.get);
    if (m_disableAutomaticCookieHandling)
        request.setHttpShouldHandleCookies(false);
    else
        setupCookieFieldForRequest(request, std::nullopt);
    request.setAcceptType(acceptType);
    m_automaticHeaderFieldValues.requestModifier()(request);
    if (requestModifier)
        requestModifier(request);

    if (m_logTraffic) {
        HVLogAs(referringFunction, [&] {
            // The body is written as its length only: the log travels with
            // support requests, and a body may carry what the user typed.
            QString text = QLatin1Char('[') + m_identifier + QStringLiteral("] Will be downloading URL ")
                           + url.toString() + QStringLiteral(":\nMethod: ")
                           + (request.httpMethod().isEmpty() ? QStringLiteral("nil") : request.httpMethod())
                           + QStringLiteral("\nHeaders: ")
                           + HV::HTTPSupport::describeHeaderFields(request.allHTTPHeaderFields());
            if (request.httpBody() && !request.httpBody()->isEmpty())
                text += QStringLiteral("\nHTTP Body: ") + QString::number(request.httpBody()->size())
                        + QStringLiteral(" bytes");
            return text;
        });
    }
    return request;
}

QCoro::Task<QByteArray> DataLoader::downloadData(QUrl url, std::optional<QString> referringFunction,
                                                 std::optional<URLRequest::ContentType> acceptType,
                                                 RequestModifier requestModifier, std::source_location location)
{
    const QString referring = referringFunction.value_or(QString::fromUtf8(location.function_name()));
    const URLRequest request = makeGETRequest(url, referring, acceptType, requestModifier);

    const QPointer<DataLoader> guard(this);
    const QString identifier = m_identifier;
    const bool logTraffic = m_logTraffic;
    const std::shared_ptr<URLSession> session = m_session;
    try {
        // Every co_await here stands in a statement of its own over a named
        // task: g++ 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<std::pair<QByteArray, URLResponse>> transfer = session->data(request);
        std::pair<QByteArray, URLResponse> result = co_await transfer;
        const QByteArray& body = result.first;
        const URLResponse& response = result.second;
        if (guard)
            setLastHTTPURLResponse(response.httpResponse());
        if (logTraffic) {
            HVLogAs(downloadMethod, [&] {
                return QLatin1Char('[') + identifier + QStringLiteral("] - downloaded web site source from ")
                       + url.toString() + QStringLiteral(", response: ")
                       + (response.httpResponse() ? response.httpResponse()->description() : QStringLiteral("nil"));
            });
        }
        co_return body;
    } catch (const URLError& error) {
        if (logTraffic) {
            HVLogAs(downloadMethod, [&] {
                return QLatin1Char('[') + identifier + QStringLiteral("] - Failed to load URL connection to URL ")
                       + url.toString() + QStringLiteral(" - ") + error.errorDescription();
            });
        }
        if (guard) {
            setLastHTTPURLResponse(std::nullopt);
            m_lastError = error;
        }
        throw;
    }
}

QCoro::Task<QVariantMap> DataLoader::dictionary(QUrl url, RequestModifier requestModifier)
{
    QCoro::Task<QVariantMap> fetch = json<QVariantMap>(std::move(url), std::move(requestModifier));
    QVariantMap dictionary = co_await fetch;
    co_return dictionary;
}

QCoro::Task<QString> DataLoader::webPageSource(QUrl url, std::optional<QString> preferredEncoding,
                                               RequestModifier requestModifier)
{
    const QString encoding = preferredEncoding.value_or(m_defaultStringEncoding);
    QCoro::Task<QByteArray> fetch =
        downloadData(std::move(url), QStringLiteral("webPageSource(at:preferredEncoding:requestModifier:)"),
                     URLRequest::ContentType::defaultBrowser(), std::move(requestModifier));
    const QByteArray body = co_await fetch;
    if (std::optional<QString> text = HV::Internal::decodeStrictly(body, encoding.toLatin1().constData()))
        co_return *text;
    if (std::optional<QString> text = HV::String::fromData(body))
        co_return *text;
    throw LoadError(LoadError::stringDecodingError);
}

QCoro::Task<XMLDocument> DataLoader::xmlDocument(QUrl url, RequestModifier requestModifier)
{
    const QPointer<DataLoader> guard(this);
    const QString identifier = m_identifier;
    QCoro::Task<QString> fetch = webPageSource(std::move(url), std::nullopt, std::move(requestModifier));
    const QString text = co_await fetch;
    if (std::optional<XMLDocument> document = XMLDocument::parse(text, XMLDocument::Option::tidyXML))
        co_return std::move(*document);
    if (guard && m_logTraffic) {
        HVLogAs(QStringLiteral("xmlDocument(at:requestModifier:)"), [&] {
            return QLatin1Char('[') + identifier + QStringLiteral("] - failed to parse XML document ") + text;
        });
    }
    throw XMLParsingError();
}

QCoro::Task<HTTPURLResponse> DataLoader::response(QUrl url, RequestModifier requestModifier)
{
    if (isInvalidated())
        throw LoadError(LoadError::invalidated);

    URLRequest request(url, URLRequest::CachePolicy::useProtocolCachePolicy, m_timeouts.head);
    request.setHttpMethod(QStringLiteral("HEAD"));
    setupCookieFieldForRequest(request, std::nullopt);
    m_automaticHeaderFieldValues.requestModifier()(request);
    if (requestModifier)
        requestModifier(request);

    const QPointer<DataLoader> guard(this);
    const QString prefix = QStringLiteral("-[") + loaderDescription() + QLatin1Char('[') + m_identifier
                           + QStringLiteral("] ") + headMethod + QStringLiteral("] - ");
    const bool logTraffic = m_logTraffic;
    const std::shared_ptr<URLSession> session = m_session;
    try {
        QCoro::Task<std::pair<QByteArray, URLResponse>> transfer = session->data(request);
        const std::pair<QByteArray, URLResponse> result = co_await transfer;
        const URLResponse& response = result.second;
        const std::optional<HTTPURLResponse>& httpResponse = response.httpResponse();
        if (!httpResponse) {
            if (logTraffic) {
                HVLogAs(headMethod, [&] {
                    return prefix + QStringLiteral("invalid response (non-HTTP): ") + response.description();
                });
            }
            throw LoadError(LoadError::nonHTTPResponse);
        }
        if (logTraffic) {
            HVLogAs(headMethod, [&] {
                return prefix + QStringLiteral("'HEAD'ing ") + url.toString() + QStringLiteral(", response: ")
                       + httpResponse->description() + QLatin1Char(' ')
                       + HV::HTTPSupport::describeHeaderFields(httpResponse->allHeaderFields());
            });
        }
        if (guard) {
            importCookies(*httpResponse);
            setLastHTTPURLResponse(httpResponse);
        }
        co_return *httpResponse;
    } catch (const HVError& error) {
        if (logTraffic) {
            HVLogAs(headMethod, [&] {
                return prefix + QStringLiteral("Failed to send HEAD to URL ") + url.toString() + QStringLiteral(" - ")
                       + error.errorDescription();
            });
        }
        throw;
    }
}

QCoro::Task<int> DataLoader::statusCode(QUrl url)
{
    QCoro::Task<HTTPURLResponse> probe = response(std::move(url));
    const HTTPURLResponse httpResponse = co_await probe;
    co_return httpResponse.statusCode();
}

void DataLoader::invalidateSession()
{
    const QMutexLocker locker(&m_invalidationLock);
    HVLogAs(QStringLiteral("invalidateSession()"),
          [&] { return QStringLiteral("Invalidating download center ") + m_identifier + QLatin1Char('.'); });
    m_isInvalidated = true;
    if (!m_session->isShared())
        m_session->invalidateAndCancel();
}
