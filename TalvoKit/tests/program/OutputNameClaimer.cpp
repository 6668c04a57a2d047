// A program the kit's tests start as a child process to claim output names
// against the test or another child: given a folder and a count, it says
// "ready" and waits for a line on its standard input, then chooses and claims a name for each
// of the stems "n0000" and on, with the extension "out", in that folder, as
// a run's conversions do (a taken name gives the next: "n0000 - 01.out"),
// printing "claimed <name>" for each (or "taken" or "failed" when none
// could be had), and "done" after the last. It holds what it claimed until its standard
// input ends (or it is killed), and never releases a name. Given "recorded"
// after the count, it makes each claimed name's work folder beside it and
// records the claim there, as a conversion's launch does.
//
// The line may carry a moment of the monotonic clock (in nanoseconds): the
// name of index i is then claimed as the clock passes that moment plus i
// milliseconds, so that children told the same moment claim each name at
// nearly the same time (they run on processors of their own and look at the
// clock rather than sleep). One that comes late claims at once.

#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QUuid>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long monotonicNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool isNumber = false;
    const int count = arguments.size() >= 3 ? arguments[2].toInt(&isNumber) : 0;
    if (!isNumber || count <= 0 || arguments.size() > 4)
        return 2;
    const bool recorded = arguments.size() == 4 && arguments[3] == QLatin1String("recorded");
    std::vector<std::unique_ptr<OutputWorkFolder>> workFolders;
    const QString folder = QDir(arguments[1]).absolutePath();
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line))
        return 3;
    std::istringstream words(line);
    std::string word;
    long long start = 0;
    words >> word >> start;
    for (int index = 0; index < count; ++index) {
        if (start > 0) {
            const long long moment = start + index * 1'000'000LL;
            while (monotonicNanoseconds() < moment) {
            }
        }
        // A name is chosen as a conversion's destination is, and claimed
        // as its task launches; a name taken meanwhile gives the next one.
        OutputNames::Recipe recipe{folder, QStringLiteral("n%1").arg(index, 4, 10, QLatin1Char('0')), QString(),
                                   QStringLiteral(".out"), 0};
        QString path = OutputNames::pathOf(recipe);
        for (int error = 0; OutputNames::availability(path, error) == OutputNames::Availability::taken && error == 0;) {
            ++recipe.counter;
            path = OutputNames::pathOf(recipe);
        }
        OutputNames::promise(path, recipe);
        QUrl url = QUrl::fromLocalFile(path);
        OutputNames::Claim claim = OutputNames::claim(url);
        while (claim.outcome == OutputNames::Claim::Outcome::taken) {
            const std::optional<QUrl> next = OutputNames::nextFreeURL(url);
            if (!next)
                break;
            url = *next;
            claim = OutputNames::claim(url);
        }
        if (recorded && claim.outcome == OutputNames::Claim::Outcome::claimed) {
            workFolders.push_back(OutputWorkFolder::make(QUuid::createUuid().toString(QUuid::WithoutBraces), url.toLocalFile(),
                                                         OutputNames::heldFolder(url)));
            workFolders.back()->recordClaim(OutputNames::heldFile(url));
        }
        const char* outcome = claim.outcome == OutputNames::Claim::Outcome::claimed ? "claimed"
                              : claim.outcome == OutputNames::Claim::Outcome::taken ? "taken"
                                                                                    : "failed";
        std::printf("%s %s\n", outcome, qPrintable(QDir(folder).relativeFilePath(url.toLocalFile())));
    }
    std::printf("done\n");
    std::fflush(stdout);
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
