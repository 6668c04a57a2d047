#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The helper as a service: a helper process that has loaded its libraries
// once and forks a worker for each request that reaches its socket, so a
// batch of thousands of pictures pays the helper's start-up once. The worker
// runs the request's action as a helper started with those words would, in
// the client's process group, with the client's standard input, outputs,
// working folder, file-mode mask and environment; the client waits for it
// and ends as it ended (TalvoTools/Client). The kit starts the service
// (TalvoKit's HelperService); a request that finds none runs the helper
// itself.
//
// The service serves only in a folder of its user's own that no one else
// may enter or write, refuses a peer of another user, and ends once its
// standard input ends (or its parent ends) and its running workers have
// ended.
namespace ActionServer {

// The helper's own run of one command line, as main gets it.
using Runner = int (*)(int argc, char** argv);

// Serves at socketPath until standard input ends; the exit status of the
// service (1 when it cannot serve there, said on standard error). prepare runs once before the first fork (it loads what every
// worker needs); the service refuses to start when it left more than one
// thread behind, since a fork keeps only the calling one. Prints
// ServiceProtocol::servingLine on standard output once the socket takes
// requests.
int serve(const char* socketPath, Runner runner, void (*prepare)());

// The strings of a run of NUL-terminated strings; none when the bytes do not
// end with a NUL.
std::optional<std::vector<std::string>> strings(const char* bytes, std::size_t size);

} // namespace ActionServer
