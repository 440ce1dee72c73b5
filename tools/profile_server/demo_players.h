#pragma once
// Generated demo players for demos and benchmarks: the same index always gives the same
// openid ("demo-<index>"), name and scores, so seeding twice adds nobody twice.

#include "profile_server/profile_server.h"

namespace profile_server {

Player DemoPlayer(int index);  // index from 1

}  // namespace profile_server
