/*
 * Builds the process's single set-up object from the embedded information dictionary and hands it
 * out. Start-up calls initialize(), which picks a registered factory or the plain class and stores
 * the result; shared() returns it, running the start-up itself if nothing is stored yet. The
 * dictionary and process name are cached separately from that object, so the identifier can be
 * read before it exists.
 */
#include "HVCore/Application/ApplicationSetup.h"

#include "HVCore/Application/HVCore.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace {

std::unique_ptr<ApplicationSetup> s_setup;

// The registry is created on first use, so classes can register from static initializers in any
// source file.
QHash<QString, ApplicationSetup::Factory>& setupClasses()
{
    static QHash<QString, ApplicationSetup::Factory> classes;
    return classes;
}

// Only a real text entry counts: a number such as 42 gives the fallback, not "42", as does a
// missing key. An empty text is kept.
QString textEntry(const QVariantMap& dictionary, const QString& key, const QString& fallback)
{
    const QVariant entry = dictionary.value(key);
    return entry.metaType().id() == QMetaType::QString ? entry.toString() : fallback;
}

} // namespace

// The identifier comes from the program's main dictionary, not from the one passed in; the other
// fields read the argument.
ApplicationSetup::ApplicationSetup(const QVariantMap& infoDictionary, StateProvider stateProvider)
    : m_infoDictionary(infoDictionary),
      m_applicationBuildNumber(textEntry(infoDictionary, QStringLiteral("CFBundleVersion"), QStringLiteral("0"))),
      m_applicationIdentifier(mainBundleIdentifier()), m_applicationStateProvider(std::move(stateProvider)),
      m_applicationVersionNumber(
          textEntry(infoDictionary, QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0"))),
      m_buildType(BuildType::appStore())
{
    // An entry of another type, such as a date written as text, leaves the build date absent.
    const QVariant buildDate = infoDictionary.value(QStringLiteral("HVBuildDate"));
    if (buildDate.metaType().id() == QMetaType::QDateTime)
        m_buildDate = buildDate.toDateTime();
    const QVariant buildType = infoDictionary.value(QStringLiteral("HVBuildType"));
    if (buildType.metaType().id() == QMetaType::QString)
        m_buildType = BuildType(buildType.toString());
}

ApplicationSetup::~ApplicationSetup() = default;

bool ApplicationSetup::exists()
{
    return s_setup != nullptr;
}

ApplicationSetup& ApplicationSetup::shared()
{
    if (!s_setup) {
        std::fputs("Did you forget to call HVCore.initialize()? Doing this for you.\n", stdout);
        // Flushed at once, so the message is out even if a check below ends the process.
        std::fflush(stdout);
        HVAssertMainThread(QStringLiteral("The implicit start-up runs on the main thread"));
        if (!HV::Internal::isMainThread())
            HVFatalError(QStringLiteral("The core library must be started on the main thread."));
        // This call has to end in initialize() storing a set-up, since the return below
        // dereferences the pointer.
        HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    }
    return *s_setup;
}

ApplicationSetup& AppSetup()
{
    return ApplicationSetup::shared();
}

void ApplicationSetup::initialize(StateProvider stateProvider)
{
    HVAssert([] { return s_setup == nullptr; }, QStringLiteral("Cannot call initialize(with:) more than once."),
             HVLogLocation{QStringLiteral("ApplicationSetup::initialize"), QString::fromUtf8(__FILE__), __LINE__});
    const QVariantMap& dictionary = mainInformationDictionary();
    const QVariant className = dictionary.value(QStringLiteral("HVApplicationSetupClass"));
    if (className.metaType().id() == QMetaType::QString) {
        const auto factory = setupClasses().constFind(className.toString());
        // A name without a registered factory is fatal instead of falling back to the plain class.
        if (factory == setupClasses().constEnd())
            HVFatalError(QStringLiteral("Cannot find class named %1 for HVApplicationSetup subclass.").arg(className.toString()));
        // The factory runs while s_setup is still null, so a constructor that calls shared() would
        // enter the start-up again.
        s_setup = (*factory)(dictionary, std::move(stateProvider));
        return;
    }
    s_setup = std::make_unique<ApplicationSetup>(dictionary, std::move(stateProvider));
}

void ApplicationSetup::registerSetupClass(const QString& className, Factory factory)
{
    // Registering a name again replaces its earlier factory.
    setupClasses().insert(className, std::move(factory));
}

const QVariantMap& ApplicationSetup::mainInformationDictionary()
{
    // Read once per process. A missing resource, unreadable data or a root that is no dictionary
    // gives an empty map, which is kept as well.
    static const QVariantMap dictionary = [] {
        QFile file(QStringLiteral(":/HVInfo/Info.plist"));
        if (!file.open(QIODevice::ReadOnly))
            return QVariantMap();
        const std::optional<QVariant> root = HV::PropertyList::value(file.readAll());
        return root ? root->toMap() : QVariantMap();
    }();
    return dictionary;
}

QString ApplicationSetup::processName()
{
    // The link leads to the executable itself, so "/usr/bin/tool" gives "tool" whatever argv[0]
    // says, and no application object is needed.
    static const QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    return name;
}

QString ApplicationSetup::mainBundleIdentifier()
{
    return textEntry(mainInformationDictionary(), QStringLiteral("CFBundleIdentifier"), processName());
}

bool ApplicationSetup::isRunningAsMainApplication() const
{
    // A missing entry reads as empty text and so gives false.
    return m_infoDictionary.value(QStringLiteral("CFBundlePackageType")).toString() == QLatin1String("APPL");
}
