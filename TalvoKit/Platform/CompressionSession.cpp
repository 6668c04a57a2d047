/*
 * Passes each session request to the installed maker; while that is empty, the answer is
 * couldNotFindVideoEncoder and no session.
 */
#include "TalvoKit/Platform/CompressionSession.h"

namespace CompressionSession {

namespace {

Maker& installedMaker()
{
    static Maker maker;
    return maker;
}

} // namespace

Creation create(int width, int height, quint32 codec)
{
    if (const Maker& maker = installedMaker())
        return maker(width, height, codec);
    return Creation{couldNotFindVideoEncoder, nullptr};
}

void setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

} // namespace CompressionSession
