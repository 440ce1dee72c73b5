#pragma once
// The merge of the server profile with the local state after a login: best scores and the
// bomb-mode unlock go to the larger side (the smaller side is raised, locally by a write,
// remotely by an upload); coins are only ever raised on the server.

#include <string>
#include <vector>

namespace online {

// `listStr`: the server's coin, high_classic, high_plus, high_bomb, high_timer and
// play_times, as decimal texts. A list that is short or holds a value that is not an
// integer is refused with a log line and changes nothing.
void MergeServerProfile(const std::vector<std::string>& listStr);

}  // namespace online
