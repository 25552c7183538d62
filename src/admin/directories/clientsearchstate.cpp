/*
 * Provides the one search state, created on first use and handed out by reference.
 */
#include "clientsearchstate.h"

namespace kestrel::directories {

ClientSearchState &ClientSearchState::shared()
{
    static ClientSearchState state;
    return state;
}

} // namespace kestrel::directories
