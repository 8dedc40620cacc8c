/*
 * The one RelayOptions instance shared by the option table and relay code.
 */
#include "server/relay/relay.h"

RelayOptions relayOptions;
