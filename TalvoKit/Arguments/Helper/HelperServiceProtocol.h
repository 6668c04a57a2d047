#pragma once

// What the helper's service ("TalvoTools serve SOCKET"), its client and the
// kit's HelperService say to each other. The socket is a Unix stream socket
// in the user's private temporary folder. Plain C types only: the client is
// a program on the C library.
//
// The client connects and sends one request: a RequestHeader, then
// argumentBytes of arguments and environmentBytes of environment, each a run
// of NUL-terminated strings (the arguments are the helper's words after its
// program name; the environment entries are "NAME=value"). The first send
// carries the client's standard input, output and error and its working
// folder as descriptors (SCM_RIGHTS), in that order, then the descriptors
// the client was handed (every one it inherited open across its exec
// beyond the standard three: a held file the kit hands a helper at its
// number, reached there as /dev/fd/N); their numbers follow the header,
// handedCount 32-bit integers before the arguments, and the worker places
// each at its number, as the helper started in the client's place would
// have it, or runs nothing (notRun) where its own descriptor stands there.
// The service answers,
// once the run ended, with one Ending; a connection closed without one means
// the service went away.
//
// Neither side trusts the socket's name alone: the service binds it only in
// a folder of the user's own that no one else may enter or write, the client
// sends nothing before it has checked that the peer is the same user
// (SO_PEERCRED), and the service's worker refuses a client of another user.

#include <cstdint>

#include <time.h>

namespace ServiceProtocol {

constexpr std::uint32_t requestMagic = 0x54545332; // "TTS2"
constexpr std::uint32_t endingMagic = 0x54544531;  // "TTE1"

// The descriptors that travel with a request, before the handed ones.
constexpr int descriptorCount = 4;
// The most handed descriptors a request carries (one message carries at
// most 253 descriptors, the four first); a client handed more runs the
// helper itself.
constexpr int largestHandedCount = 249;

// The bounds of a request: more than a command line may hold is refused.
constexpr std::uint32_t largestArgumentBytes = 8u << 20;
constexpr std::uint32_t largestEnvironmentBytes = 1u << 20;

// The variable that names the service's socket to the client; the client
// takes it out of the environment it passes on.
constexpr const char* socketVariable = "TALVO_TOOLS_SERVICE";

// The client's program, in the helper's folder.
constexpr const char* clientName = "TalvoToolsClient";

// How long after a service's start the clients of runs wait for it while
// its socket is not at its name yet (the service puts it there once it
// listens): a service starts in a fraction of it. A client that finds no
// socket there later runs the helper itself at once, so that runs go on
// without a service that is slow to start, and those that start once it
// listens use it.
constexpr int startWaitMilliseconds = 1000;

// The variable that tells the client until when it waits for a service that
// is starting: the service's start plus startWaitMilliseconds, on
// monotonicMilliseconds()'s clock. The client takes it out of the
// environment it passes on; without it, it does not wait.
constexpr const char* startWaitVariable = "TALVO_TOOLS_SERVICE_WAIT_UNTIL";

// The clock of that time, which the kit and its clients share: CLOCK_MONOTONIC
// in milliseconds.
inline std::int64_t monotonicMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The line the service prints on its standard output once its socket takes
// requests.
constexpr const char* servingLine = "Serving";

struct RequestHeader
{
    std::uint32_t magic;
    std::uint32_t umask;
    std::uint32_t argumentBytes;
    std::uint32_t environmentBytes;
    std::uint32_t handedCount;
};

struct Ending
{
    enum Kind : std::uint32_t { exited = 0, signaled = 1, notRun = 2 };
    std::uint32_t magic;
    std::uint32_t kind;
    std::int32_t value; // the exit status, or the signal number
};

} // namespace ServiceProtocol
