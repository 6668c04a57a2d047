#pragma once

#include "HVCore/Logging/HVError.h"
#include "HVCore/Network/HTTPHeaderFields.h"
#include "HVCore/Network/HTTPURLResponse.h"
#include "HVCore/Network/JSONHelper.h"
#include "HVCore/Network/URLError.h"
#include "HVCore/Network/URLRequest.h"
#include "HVCore/Network/URLSession.h"
#include "HVCore/Platform/XMLDocument.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

// The system's small HTTP client: GET as bytes, JSON, a dictionary or page
// text, HEAD for the response or its status code. Every request gets the
// loader's automatic header fields and the cookies of the process-wide
// cookie store; a traffic log names the loader by its identifier.
//
// A loader lives on one thread; its operations interleave only while a
// transfer runs, so the last response and the last error describe the
// transfer that ended last. Once invalidated, every GET and HEAD fails with
// LoadError::invalidated before anything is sent.
class DataLoader final : public QObject
{
    Q_OBJECT

public:
    // Errors of the loader's own; transport failures are URLErrors.
    class LoadError final : public HVError
    {
    public:
        enum Case {
            stringDecodingError,
            invalidated,
            noInternetConnection,
            nonHTTPResponse,
            invalidJSONResponse,
            invalidXMLResponse,
            wrongJSONFormat,
        };

        explicit LoadError(Case errorCase) : m_case(errorCase) {}
        Case errorCase() const { return m_case; }
        QString errorDescription() const override;

        friend bool operator==(const LoadError& left, const LoadError& right) { return left.m_case == right.m_case; }
        friend size_t qHash(const LoadError& error, size_t seed = 0) { return ::qHash(int(error.m_case), seed); }

    private:
        Case m_case;
    };

    // A function that may change anything of the request being built; called
    // once, after the loader's own settings, so what it sets wins.
    using RequestModifier = std::function<void(URLRequest&)>;

    // Header fields applied to every request: a value sets the field, a name
    // recorded without value removes it. "Cookie" recorded without value also
    // turns the session's cookie handling off for the request.
    class HeaderFields final : public HTTPHeaderFields
    {
    public:
        HeaderFields() = default;

        // Every recorded field; a name without value removes that field.
        QMap<QString, std::optional<QString>> values;

        // The recorded value; nothing for an absent name and for a name
        // recorded without value.
        std::optional<QString> headerField(const QString& name) const override;
        // Records the value, or the name without value (the name stays).
        void setHeaderField(const QString& name, const std::optional<QString>& value) override;

        RequestModifier requestModifier() const;

    private:
        QMap<QString, std::optional<QString>>::iterator find(const QString& name);
        QMap<QString, std::optional<QString>>::const_iterator find(const QString& name) const;
    };

    // How long a transfer may go without data before it fails.
    struct Timeouts
    {
        std::chrono::milliseconds get = std::chrono::seconds(15);
        std::chrono::milliseconds head = std::chrono::seconds(60);
    };

    explicit DataLoader(QString identifier, std::shared_ptr<URLSession> session = URLSession::shared(),
                        QObject* parent = nullptr);
    ~DataLoader() override;

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(QString identifier) { m_identifier = std::move(identifier); }
    HeaderFields& automaticHeaderFieldValues() { return m_automaticHeaderFieldValues; }
    const HeaderFields& automaticHeaderFieldValues() const { return m_automaticHeaderFieldValues; }
    void setAutomaticHeaderFieldValues(HeaderFields values) { m_automaticHeaderFieldValues = std::move(values); }
    // The encoding (IANA name) in which webPageSource() first tries a page.
    const QString& defaultStringEncoding() const { return m_defaultStringEncoding; }
    void setDefaultStringEncoding(QString encoding) { m_defaultStringEncoding = std::move(encoding); }
    // True: GET requests get no "Cookie" field from the loader, and the
    // session neither adds nor stores cookies for them.
    bool disableAutomaticCookieHandling() const { return m_disableAutomaticCookieHandling; }
    void setDisableAutomaticCookieHandling(bool disable) { m_disableAutomaticCookieHandling = disable; }
    bool logTraffic() const { return m_logTraffic; }
    void setLogTraffic(bool logTraffic) { m_logTraffic = logTraffic; }
    Timeouts timeouts() const { return m_timeouts; }
    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }

    const std::shared_ptr<URLSession>& session() const { return m_session; }
    // The error of the last failed GET transfer; a later success keeps it.
    const std::optional<URLError>& lastError() const { return m_lastError; }
    bool isInvalidated() const;
    std::optional<HTTPURLResponse> lastHTTPURLResponse() const;
    // The status code of the last HTTP response, 0 when there is none.
    int lastHTTPStatusCode() const;

    // GET of the body bytes, whatever the HTTP status. The referring function
    // names the request entry of the traffic log (default: the caller).
    QCoro::Task<QByteArray> downloadData(
        QUrl url, std::optional<QString> referringFunction = std::nullopt,
        std::optional<URLRequest::ContentType> acceptType = URLRequest::ContentType::defaultBrowser(),
        RequestModifier requestModifier = {}, std::source_location location = std::source_location::current());

    // GET with "Accept: application/json", decoded as a T; throws
    // LoadError::invalidJSONResponse when the body is not JSON of that type.
    template<typename T>
    QCoro::Task<T> json(QUrl url, RequestModifier requestModifier = {});

    QCoro::Task<QVariantMap> dictionary(QUrl url, RequestModifier requestModifier = {});

    // GET of page text: the preferred encoding (else the default one), then
    // the general bytes-to-text fallback; LoadError::stringDecodingError when
    // nothing decodes it.
    QCoro::Task<QString> webPageSource(QUrl url, std::optional<QString> preferredEncoding = std::nullopt,
                                       RequestModifier requestModifier = {});

    // GET of page text parsed as XML, malformed markup repaired where it can
    // be; throws XMLParsingError when even that gives no document.
    QCoro::Task<XMLDocument> xmlDocument(QUrl url, RequestModifier requestModifier = {});

    // HEAD; any HTTP status is a response. Imports the response's cookies.
    // Throws LoadError::nonHTTPResponse for an answer that is not HTTP.
    QCoro::Task<HTTPURLResponse> response(QUrl url, RequestModifier requestModifier = {});
    QCoro::Task<int> statusCode(QUrl url);

    // For good: later requests fail at once; a session of the loader's own is
    // invalidated and its transfers cancelled. Writes a log entry each time.
    void invalidateSession();

    // Cookies of the process-wide store.
    // The "Cookie" field value for the URL: the cookies of the base URL (or
    // of the URL's scheme-and-host root), then those of the URL, each once.
    std::optional<QString> cookiesHTTPHeaderValue(const QUrl& url, const std::optional<QUrl>& baseURL = std::nullopt);
    // Puts those cookies in front of the request's "Cookie" field.
    void setupCookieField(URLRequest& request, const std::optional<QUrl>& baseURL = std::nullopt);
    // Stores a session cookie for the host with path "/".
    void addCookie(const QString& value, const QString& name, const QString& host);
    // Deletes every stored cookie that would go to the URL.
    void clearCookies(const QUrl& url);

private:
    URLRequest makeGETRequest(const QUrl& url, const QString& referringFunction,
                              const std::optional<URLRequest::ContentType>& acceptType,
                              const RequestModifier& requestModifier);
    void setupCookieFieldForRequest(URLRequest& request, const std::optional<QUrl>& baseURL);
    void importCookies(const HTTPURLResponse& response);
    void setLastHTTPURLResponse(std::optional<HTTPURLResponse> response);
    QString loaderDescription() const;

    mutable QRecursiveMutex m_invalidationLock;
    QString m_invalidationLockName;
    HeaderFields m_automaticHeaderFieldValues;
    QString m_defaultStringEncoding = QStringLiteral("UTF-8");
    bool m_disableAutomaticCookieHandling = false;
    QString m_identifier;
    bool m_isInvalidated = false;
    std::optional<URLError> m_lastError;
    std::optional<HTTPURLResponse> m_lastHTTPURLResponse;
    bool m_logTraffic = true;
    std::shared_ptr<URLSession> m_session;
    Timeouts m_timeouts;
};

template<typename T>
QCoro::Task<T> DataLoader::json(QUrl url, RequestModifier requestModifier)
{
    RequestModifier acceptJSON = [requestModifier](URLRequest& request) {
        request.setHeaderField(QStringLiteral("Accept"), URLRequest::ContentType::json().rawValue());
        if (requestModifier)
            requestModifier(request);
    };
    // A named task: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<QByteArray> fetch = downloadData(std::move(url), QStringLiteral("json(ofType:at:requestModifier:)"),
                                                 URLRequest::ContentType::defaultBrowser(), std::move(acceptJSON));
    const QByteArray body = co_await fetch;
    std::optional<T> value = JSONHelper::object<T>(body);
    if (!value)
        throw LoadError(LoadError::invalidJSONResponse);
    co_return std::move(*value);
}
