/*
 * Hands out one shared default client, built on first call.
 */
#include <libnumracore/fxpcoreclientinterface.h>

namespace FXPCORE {

const ClientInterface& defaultClientInterface() {
    static const DefaultClientInterface client;
    return client;
}

} // namespace FXPCORE
